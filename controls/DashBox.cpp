#include "controls/DashBox.h"

#include "platform/Error.h"

#include <windowsx.h>

using namespace platform;

namespace {

constexpr int kButtonWidth = 15;
constexpr int kDotSize = 2;
constexpr int kDotSpacing = 3;

}  // namespace

TDashButton::TDashButton(Component* owner) : GraphicControl(owner) {
    auto* parent = dynamic_cast<WinControl*>(owner);
    if (!parent) throw InvalidCastError();
    SetParent(parent);
    // No click on release, no double clicks, no caption: the button decides itself.
    SetControlStyle(csCaptureMouse);
}

void TDashButton::SetPressed(bool value) {
    pressed_ = value;
    Invalidate();
}

void TDashButton::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
    GraphicControl::MouseDown(button, shift, x, y);
    if (button != MouseButton::mbLeft) return;
    if (Parent()->CanFocus()) Parent()->SetFocus();
    SetPressed(true);
}

void TDashButton::MouseMove(ShiftState shift, int x, int y) {
    GraphicControl::MouseMove(shift, x, y);
    if (!MouseCapture()) return;
    RECT client{0, 0, Width(), Height()};
    bool inside = PtInRect(&client, POINT{x, y}) != FALSE;
    if (inside != pressed_) SetPressed(inside);
}

void TDashButton::MouseUp(MouseButton button, ShiftState shift, int x, int y) {
    GraphicControl::MouseUp(button, shift, x, y);
    // Released outside, the button is no longer pressed and nothing fires.
    if (!pressed_ || button != MouseButton::mbLeft) return;
    SetPressed(false);
    Click();
}

void TDashButton::Paint() {
    Canvas& canvas = GetCanvas();
    RECT rect{0, 0, Width(), Height()};
    DrawEdge(canvas.Handle(), &rect, EDGE_RAISED, BF_RECT | BF_ADJUST | (pressed_ ? BF_FLAT : 0));
    canvas.GetBrush().SetColor(clBtnFace);
    canvas.FillRect(rect);
    // Raised, the dots sit one pixel up and left of where a press puts them.
    if (!pressed_) OffsetRect(&rect, -1, -1);
    int cx = (rect.left + rect.right) / 2;
    int cy = (rect.top + rect.bottom) / 2;
    // The dots follow the box's state: the button itself is never disabled.
    canvas.GetBrush().SetColor(Parent()->Enabled() ? clBtnText : clGrayText);
    for (int x : {cx - kDotSpacing, cx, cx + kDotSpacing}) canvas.FillRect(RECT{x, cy, x + kDotSize, cy + kDotSize});
}

TDashBox::TDashBox(Component* owner) : CustomControl(owner) {
    DashButton = &Create<TDashButton>();
    // The height becomes the client height at the first size event.
    DashButton->SetBounds(0, 0, kButtonWidth, 16);
    DashButton->OnClick = [this](Component& sender) { ButtonClick(sender); };
    SetBounds(Left(), Top(), 121, 25);
    SetTabStop(true);
    SetColor(clWindow);  // also turns ParentColor off
    SetControlStyle(Style() & ~csSetCaption);
}

TDashBox::~TDashBox() { Free(*DashButton); }

void TDashBox::ButtonClick(Component&) { Click(); }

void TDashBox::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    UpdateHeight();
}

void TDashBox::SetBorderStyle(TBorderStyle value) {
    if (value == borderStyle_) return;
    borderStyle_ = value;
    UpdateHeight();
    RecreateWnd();
}

void TDashBox::UpdateHeight() {
    if (autoSize_ && borderStyle_ == TBorderStyle::bsSingle) {
        SetControlStyle(Style() | csFixedHeight);
        AdjustHeight();
    } else {
        SetControlStyle(Style() & ~csFixedHeight);
    }
}

void TDashBox::AdjustHeight() {
    TEXTMETRICA metrics{};
    {
        ScreenDC dc(GetDC(nullptr));
        HGDIOBJ previous = SelectObject(dc.Get(), GetFont().Handle());
        GetTextMetricsA(dc.Get(), &metrics);
        SelectObject(dc.Get(), previous);
    }
    int border = GetSystemMetrics(SM_CYBORDER) * (Ctl3D() ? 8 : 6);
    SetHeight(metrics.tmHeight + border);
}

void TDashBox::CreateParams(platform::CreateParams& params) {
    CustomControl::CreateParams(params);
    if (borderStyle_ == TBorderStyle::bsSingle) {
        if (Ctl3D()) params.exStyle |= WS_EX_CLIENTEDGE;
        else params.style |= WS_BORDER;
    }
    // Neither a click on release nor mouse capture: a single click on the text never fires OnClick.
    SetControlStyle(csDoubleClicks);
}

void TDashBox::CreateWnd() {
    CustomControl::CreateWnd();
    UpdateHeight();
}

void TDashBox::Ctl3DChanged() {
    // The border and, through CreateWnd, the height rule apply anew.
    RecreateWnd();
}

void TDashBox::PlaceButton() {
    DashButton->SetBounds(ClientWidth() - DashButton->Width(), 0, DashButton->Width(), ClientHeight());
}

void TDashBox::Paint() {
    Canvas& canvas = GetCanvas();
    bool focused = Focused();
    // The button paints its own part; the box never paints under it.
    RECT rect{0, 0, ClientWidth() - DashButton->Width(), ClientHeight()};
    canvas.GetBrush().SetColor(GetColor());
    canvas.FillRect(rect);
    InflateRect(&rect, -1, -1);
    if (focused) {
        canvas.GetBrush().SetColor(clHighlight);
        canvas.FillRect(rect);
        canvas.GetBrush().SetColor(clWhite);
        canvas.DrawFocusRect(rect);
    }
    InflateRect(&rect, -1, -1);
    canvas.GetBrush().style = BrushStyle::bsClear;
    FontAttributes font = GetFont().Attributes();
    if (focused) font.color = clHighlightText;
    if (!Enabled()) font.color = clGrayText;
    canvas.SetFont(font);
    canvas.DrawText(Text(), rect, DT_NOPREFIX);
}

LRESULT TDashBox::EraseBackground(HDC) {
    // Paint covers the whole client area: the text part itself, the rest the button.
    return 0;
}

void TDashBox::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
    CustomControl::MouseDown(button, shift, x, y);
    if (button == MouseButton::mbLeft) SetFocus();
}

void TDashBox::KeyDown(WORD& key, ShiftState shift) {
    // While the box itself holds the mouse, Space does not click.
    bool ownCapture = MouseCapture() && !DashButton->MouseCapture();
    if (!ownCapture && key == VK_SPACE) Click();
    CustomControl::KeyDown(key, shift);
}

void TDashBox::WndProc(Message& message) {
    switch (message.msg) {
        case WM_LBUTTONDBLCLK: {
            // Over the dots the button takes it as a plain press; only the text area's double click clicks.
            POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
            bool onText = !DashButton->MouseCapture() && !GraphicControlAt(point);
            CustomControl::WndProc(message);
            if (onText) Click();
            return;
        }
        case WM_SIZE:
            CustomControl::WndProc(message);
            PlaceButton();
            return;
        case WM_GETDLGCODE:
            // Arrow keys reach the box instead of moving the focus.
            DefaultHandler(message);
            message.result |= DLGC_WANTARROWS;
            return;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            CustomControl::WndProc(message);
            Invalidate();
            return;
        default:
            CustomControl::WndProc(message);
    }
}
