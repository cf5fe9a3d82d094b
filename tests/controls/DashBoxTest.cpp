// The path box and its dots button on a real form: mouse, keys, height and
// the painted pixels.
#include "controls/DashBox.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"
#include "platform/Strings.h"
#include "resources/StringIds.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

class BoxForm : public Form {
public:
    using Form::Form;
    std::string ClassName() const override { return "TBoxForm"; }
};

// The font of the program's dialogs: 굴림체, 12 pixels.
FontAttributes DialogFont() { return FontAttributes{HANGEUL_CHARSET, -12, LoadResString(IDS_FORM_FONT_FACE)}; }

class DashBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Initialize();
        form = &Application::Instance().CreateForm<BoxForm>();
        form->SetFont(DialogFont());
        form->SetClientSize(400, 100);
        box = &form->Create<TDashBox>();
        box->SetBounds(8, 8, 353, 20);
        box->SetParent(form);
        box->OnClick = [this](Component& sender) {
            EXPECT_EQ(&sender, box);
            ++clicks;
        };
        defaultButton = &form->Create<Button>();
        defaultButton->SetBounds(8, 50, 80, 25);
        defaultButton->SetDefault(true);
        defaultButton->SetTabStop(true);
        defaultButton->SetParent(form);
        defaultButton->OnClick = [this](Component&) { ++defaultClicks; };
        form->Show();
        UpdateWindow(form->Handle());
    }
    void TearDown() override { Application::Instance().Shutdown(); }

    // Mouse messages to the box's window at a point of its client area.
    void Mouse(UINT msg, int x, int y) {
        WPARAM keys = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_MOUSEMOVE) ? MK_LBUTTON : 0;
        if (msg == WM_RBUTTONDOWN) keys = MK_RBUTTON;
        SendMessageA(box->Handle(), msg, keys, MAKELPARAM(x, y));
    }
    // A point on the dots and one on the text.
    int DotsX() const { return box->ClientWidth() - 7; }
    static constexpr int kTextX = 20;
    static constexpr int kY = 8;

    BoxForm* form = nullptr;
    TDashBox* box = nullptr;
    Button* defaultButton = nullptr;
    int clicks = 0;
    int defaultClicks = 0;
};

TEST_F(DashBoxTest, TheDotsClickOnlyWhenTheLeftButtonIsReleasedOverThem) {
    struct Step {
        UINT msg;
        bool outside;  // the pointer off the button (on the text)
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<bool> pressed;  // Pressed after each step
        int clicks;
    } cases[] = {
        {"press and release", {{WM_LBUTTONDOWN, false}, {WM_LBUTTONUP, false}}, {true, false}, 1},
        {"drag out and release",
         {{WM_LBUTTONDOWN, false}, {WM_MOUSEMOVE, true}, {WM_LBUTTONUP, true}},
         {true, false, false},
         0},
        {"drag out and back",
         {{WM_LBUTTONDOWN, false}, {WM_MOUSEMOVE, true}, {WM_MOUSEMOVE, false}, {WM_LBUTTONUP, false}},
         {true, false, true, false},
         1},
        {"right button", {{WM_RBUTTONDOWN, false}, {WM_RBUTTONUP, false}}, {false, false}, 0},
        {"pressed on the text, released on the dots",
         {{WM_LBUTTONDOWN, true}, {WM_MOUSEMOVE, false}, {WM_LBUTTONUP, false}},
         {false, false, false},
         0},
        // The dots take no double clicks: the second press is a press of its own.
        {"double click",
         {{WM_LBUTTONDOWN, false}, {WM_LBUTTONUP, false}, {WM_LBUTTONDBLCLK, false}, {WM_LBUTTONUP, false}},
         {true, false, true, false},
         2},
    };
    for (const Case& c : cases) {
        clicks = 0;
        defaultButton->SetFocus();
        std::vector<bool> pressed;
        for (const Step& step : c.steps) {
            Mouse(step.msg, step.outside ? kTextX : DotsX(), kY);
            pressed.push_back(box->DashButton->Pressed());
            if (step.msg == WM_LBUTTONDOWN && !step.outside) {
                EXPECT_EQ(GetCapture(), box->Handle()) << c.what;
                EXPECT_TRUE(box->Focused()) << c.what;
            }
        }
        EXPECT_EQ(pressed, c.pressed) << c.what;
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
    }
}

// Input as the mouse gives it: the system decides which window gets it (the
// one holding the capture, or the one under the pointer) and turns a quick
// second press into a double click.
class RealMouse {
public:
    explicit RealMouse(HWND window) : window_(window) {}
    void MoveTo(int x, int y) {
        POINT point{x, y};
        ClientToScreen(window_, &point);
        int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        Send(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, (point.x * 65536 + width - 1) / width,
             (point.y * 65536 + height - 1) / height);
    }
    void Down() { Send(MOUSEEVENTF_LEFTDOWN, 0, 0); }
    void Up() { Send(MOUSEEVENTF_LEFTUP, 0, 0); }

private:
    void Send(DWORD flags, LONG dx, LONG dy) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        input.mi.dx = dx;
        input.mi.dy = dy;
        SendInput(1, &input, sizeof input);
        // Handle what arrived, as the program's message loop does.
        for (int i = 0; i < 5; ++i) {
            Sleep(10);
            Application::Instance().ProcessMessages();
        }
    }
    HWND window_;
};

TEST_F(DashBoxTest, WithRealMouseInputADragOffTheDotsAndBackClicksOnceAndADoubleClickOnTheTextOnce) {
    RealMouse mouse(box->Handle());
    mouse.MoveTo(DotsX(), kY);
    mouse.Down();
    EXPECT_TRUE(box->DashButton->Pressed());
    mouse.MoveTo(DotsX(), 60);  // below the box, over the form
    EXPECT_FALSE(box->DashButton->Pressed());
    mouse.Up();
    EXPECT_EQ(clicks, 0);
    mouse.MoveTo(DotsX(), kY);
    mouse.Down();
    mouse.MoveTo(DotsX(), 60);
    mouse.MoveTo(DotsX() + 2, kY);
    EXPECT_TRUE(box->DashButton->Pressed());
    mouse.Up();
    EXPECT_EQ(clicks, 1);

    clicks = 0;
    Sleep(GetDoubleClickTime() + 50);  // the next press is no second one
    mouse.MoveTo(kTextX, kY);
    mouse.Down();
    mouse.Up();
    EXPECT_EQ(clicks, 0);
    mouse.Down();
    mouse.Up();
    EXPECT_EQ(clicks, 1);
}

TEST_F(DashBoxTest, OnTheTextAClickOnlyFocusesAndADoubleClickFiresOnce) {
    struct Case {
        const char* what;
        std::vector<UINT> messages;
        int clicks;
    } cases[] = {
        {"single click", {WM_LBUTTONDOWN, WM_LBUTTONUP}, 0},
        {"double click", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, 1},
        {"right click", {WM_RBUTTONDOWN, WM_RBUTTONUP}, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        defaultButton->SetFocus();
        for (UINT msg : c.messages) {
            Mouse(msg, kTextX, kY);
            EXPECT_NE(GetCapture(), box->Handle()) << c.what;
        }
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(box->Focused(), c.messages.front() == WM_LBUTTONDOWN) << c.what;
    }
}

TEST_F(DashBoxTest, SpaceClicksWhileEnterGoesToTheDefaultButtonAndArrowsStayInTheBox) {
    std::vector<WORD> keysSeen;
    box->OnKeyDown = [&](Component&, WORD& key, ShiftState) { keysSeen.push_back(key); };
    struct Case {
        WORD key;
        bool defaultButton;  // enabled, so that it takes Enter
        int clicks, defaultClicks;
    } cases[] = {
        {VK_SPACE, true, 1, 0}, {VK_RETURN, true, 0, 1}, {VK_RETURN, false, 0, 0},
        {VK_RIGHT, true, 0, 0}, {VK_DOWN, true, 0, 0},  {'A', true, 0, 0},
    };
    for (const Case& c : cases) {
        clicks = defaultClicks = 0;
        keysSeen.clear();
        defaultButton->SetEnabled(c.defaultButton);
        box->SetFocus();
        PostMessageA(box->Handle(), WM_KEYDOWN, c.key, 1);
        PostMessageA(box->Handle(), WM_KEYUP, c.key, 0xC0000001);
        Application::Instance().ProcessMessages();
        EXPECT_EQ(clicks, c.clicks) << "key " << c.key;
        EXPECT_EQ(defaultClicks, c.defaultClicks) << "key " << c.key;
        // Every key that the default button does not take reaches the box, and the focus stays.
        EXPECT_EQ(keysSeen.size(), c.defaultClicks ? 0u : 1u) << "key " << c.key;
        EXPECT_TRUE(box->Focused()) << "key " << c.key;
    }
}

LONG ExStyle(HWND window) { return GetWindowLongA(window, GWL_EXSTYLE); }
LONG WindowStyle(HWND window) { return GetWindowLongA(window, GWL_STYLE); }

TEST_F(DashBoxTest, TheHeightFollowsTheFontOnlyWithAutoSizeAndASingleBorder) {
    // With the dialogs' font a 3-D box is 20 high: 12 for the text and 8 for the border.
    EXPECT_EQ(box->Height(), 20);
    EXPECT_EQ(box->Style(), csDoubleClicks | csFixedHeight);
    EXPECT_TRUE(ExStyle(box->Handle()) & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(WindowStyle(box->Handle()) & WS_BORDER);

    struct Case {
        const char* what;
        bool ctl3D;
        TBorderStyle border;
        bool autoSize;
        int height;
        bool clientEdge, flatBorder, fixedHeight;
    } cases[] = {
        {"flat", false, TBorderStyle::bsSingle, true, 18, false, true, true},
        {"no border", true, TBorderStyle::bsNone, true, 33, false, false, false},
        {"no auto size", true, TBorderStyle::bsSingle, false, 33, true, false, false},
        {"3-D again", true, TBorderStyle::bsSingle, true, 20, true, false, true},
    };
    for (const Case& c : cases) {
        box->SetAutoSize(true);
        box->SetBorderStyle(TBorderStyle::bsNone);
        box->SetHeight(33);
        box->SetCtl3D(c.ctl3D);
        box->SetAutoSize(c.autoSize);
        box->SetBorderStyle(c.border);
        EXPECT_EQ(box->Height(), c.height) << c.what;
        EXPECT_EQ((ExStyle(box->Handle()) & WS_EX_CLIENTEDGE) != 0, c.clientEdge) << c.what;
        EXPECT_EQ((WindowStyle(box->Handle()) & WS_BORDER) != 0, c.flatBorder) << c.what;
        EXPECT_EQ((box->Style() & csFixedHeight) != 0, c.fixedHeight) << c.what;
        // The dots cover the right 15 pixels at full height after every change.
        EXPECT_EQ(box->DashButton->BoundsRect().left, box->ClientWidth() - 15) << c.what;
        EXPECT_EQ(box->DashButton->Width(), 15) << c.what;
        EXPECT_EQ(box->DashButton->Top(), 0) << c.what;
        EXPECT_EQ(box->DashButton->Height(), box->ClientHeight()) << c.what;
    }

    // A new font alone keeps the height; the next window applies it.
    FontAttributes larger = DialogFont();
    larger.height = -20;
    box->SetFont(larger);
    EXPECT_EQ(box->Height(), 20);
    box->SetCtl3D(false);
    EXPECT_GT(box->Height(), 20);
}

// The box's client area as painted on the screen, pixel by pixel, once
// what the box invalidated itself has been painted.
class Pixels {
public:
    explicit Pixels(HWND window) : window_(window), dc_(GetDC(window)) { UpdateWindow(window); }
    ~Pixels() { ReleaseDC(window_, dc_); }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
    HDC Dc() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Expects the text area `rect` to show `text` exactly as the font draws it
// at its top-left corner, clipped to it, every character as itself.
void ExpectText(const Pixels& screen, const RECT& rect, const std::string& text, COLORREF color, COLORREF back) {
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC reference = CreateCompatibleDC(screen.Dc());
    HBITMAP bitmap = CreateCompatibleBitmap(screen.Dc(), width, height);
    HGDIOBJ oldBitmap = SelectObject(reference, bitmap);
    Font font(DialogFont());
    HGDIOBJ oldFont = SelectObject(reference, font.Handle());
    SetTextColor(reference, color);
    SetBkColor(reference, back);
    RECT all{0, 0, width, height};
    ExtTextOutA(reference, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &all, text.data(), static_cast<UINT>(text.size()), nullptr);
    int differing = 0, inked = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF want = GetPixel(reference, x, y);
            if (want != back) ++inked;
            if (screen.At(rect.left + x, rect.top + y) != want) ++differing;
        }
    SelectObject(reference, oldFont);
    SelectObject(reference, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(reference);
    EXPECT_GT(inked, 0);
    EXPECT_EQ(differing, 0) << text;
}

TEST_F(DashBoxTest, AFocusedBoxShowsTheHighlightBandOnePixelInsideWithItsDottedFrame) {
    const std::string text = "A&B";
    box->SetText(text);
    box->SetFocus();
    Pixels screen(box->Handle());
    int right = box->ClientWidth() - 15;  // where the dots begin
    int bottom = box->ClientHeight();
    COLORREF window = ColorToRGB(clWindow), highlight = ColorToRGB(clHighlight);
    for (int x : {0, right / 2, right - 1}) {
        EXPECT_EQ(screen.At(x, 0), window) << x;
        EXPECT_EQ(screen.At(x, bottom - 1), window) << x;
    }
    EXPECT_EQ(screen.At(0, bottom / 2), window);
    EXPECT_EQ(screen.At(right - 1, bottom / 2), window);
    // Inside the band, right of the text.
    EXPECT_EQ(screen.At(right - 3, bottom / 2), highlight);
    // The dotted frame alternates along the band's edge.
    int framed = 0;
    for (int x = 2; x < right - 2; ++x)
        if (screen.At(x, 1) != highlight) ++framed;
    EXPECT_GT(framed, (right - 4) / 3);
    EXPECT_LT(framed, right - 4);
    ExpectText(screen, RECT{2, 2, right - 2, bottom - 2}, text, ColorToRGB(clHighlightText), highlight);

    // Leaving the box takes the look away.
    defaultButton->SetFocus();
    Pixels after(box->Handle());
    EXPECT_EQ(after.At(right - 3, bottom / 2), window);
    ExpectText(after, RECT{2, 2, right - 2, bottom - 2}, text, ColorToRGB(clWindowText), window);
}

TEST_F(DashBoxTest, ADisabledBoxShowsGreyTextCutBeforeTheDots) {
    // Wider than the box: cut two pixels before the dots, without an ellipsis.
    std::string text = "&";
    while (text.size() < 120) text += "W&";
    box->SetText(text);
    box->SetEnabled(false);
    Pixels screen(box->Handle());
    int right = box->ClientWidth() - 15;
    int bottom = box->ClientHeight();
    COLORREF window = ColorToRGB(clWindow);
    EXPECT_EQ(screen.At(1, 1), window);
    EXPECT_EQ(screen.At(right - 2, 1), window);
    ExpectText(screen, RECT{2, 2, right - 2, bottom - 2}, text, ColorToRGB(clGrayText), window);
    for (int y = 0; y < bottom; ++y) {
        EXPECT_EQ(screen.At(right - 2, y), window) << y;
        EXPECT_EQ(screen.At(right - 1, y), window) << y;
    }
}

TEST_F(DashBoxTest, TheDotsSitOnePixelUpAndLeftUnlessPressedAndTurnGreyWithTheBox) {
    struct Case {
        const char* what;
        bool pressed, enabled;
        POINT dot;   // top-left corner of the middle dot, in the button's coordinates
        POINT face;  // where only the other look has a dot
        Color dotColor;
    } cases[] = {
        {"raised", false, true, {6, 7}, {11, 9}, clBtnText},
        {"pressed", true, true, {7, 8}, {3, 7}, clBtnText},
        {"disabled", false, false, {6, 7}, {11, 9}, clGrayText},
    };
    for (const Case& c : cases) {
        box->SetEnabled(c.enabled);
        if (c.pressed) Mouse(WM_LBUTTONDOWN, DotsX(), kY);
        Pixels screen(box->Handle());
        int left = box->DashButton->Left();
        for (int step : {-3, 0, 3}) {
            int x = left + c.dot.x + step;
            for (auto [dx, dy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
                EXPECT_EQ(screen.At(x + dx, c.dot.y + dy), ColorToRGB(c.dotColor)) << c.what << " dot " << step;
        }
        // The face shows between the dots and where the other look has them.
        for (POINT at : {POINT{c.dot.x - 1, c.dot.y}, POINT{c.dot.x + 2, c.dot.y}, c.face})
            EXPECT_EQ(screen.At(left + at.x, at.y), ColorToRGB(clBtnFace)) << c.what << " " << at.x << "," << at.y;
        if (c.pressed) Mouse(WM_LBUTTONUP, DotsX(), kY);
    }
}

}  // namespace
