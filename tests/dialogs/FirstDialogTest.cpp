// The start dialog as the user meets it, and the product registry key.
#include "dialogs/FirstDialog.h"
#include "dialogs/InstallPath.h"
#include "platform/Application.h"
#include "platform/Error.h"
#include "tests/support/WindowAnswerer.h"
#include "tests/support/WinePrefix.h"

#include <shlwapi.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace testsupport;
using platform::Application;

const WindowMatch kStartDialog{"TFormFirstDialog", L"설치"};

// Stores option values in the product key (null: none); the key itself is made anew.
void StoreOptions(const char* registerProgram, const char* prepareUninstall) {
    SHDeleteKeyA(HKEY_CURRENT_USER, kProductKey);
    platform::Registry key = OpenProductKey();
    if (registerProgram) key.WriteString(kRegisterProgramOptionValue, registerProgram);
    if (prepareUninstall) key.WriteString(kPrepareUninstallOptionValue, prepareUninstall);
}

class FirstDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Initialize();
        SHDeleteKeyA(HKEY_CURRENT_USER, kProductKey);
        NewDialog();
    }
    // A dialog that has not been shown yet (a shown one keeps its focused control).
    void NewDialog() {
        Application::Instance().Shutdown();
        dialog = &Application::Instance().CreateForm<TFormFirstDialog>();
    }
    void TearDown() override {
        Application::Instance().Shutdown();
        SHDeleteKeyA(HKEY_CURRENT_USER, kProductKey);
    }

    TFormFirstDialog* dialog = nullptr;
};

TEST_F(FirstDialogTest, BothBoxesAreCheckedUntilTheFirstShowing) {
    EXPECT_TRUE(dialog->CheckBox1->Checked());
    EXPECT_TRUE(dialog->CheckBox2->Checked());
    EXPECT_FALSE(dialog->Visible());
}

// Sets a check box the way the user leaves it, without moving the focus.
void SetCheck(platform::CheckBox* box, bool checked) {
    SendMessageW(box->Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

TEST_F(FirstDialogTest, EnterAnywhereButOnCancelStartsAndStoresBothCheckStates) {
    struct Case {
        int tabs;  // from the first control: 0 DashBox1, 1 CheckBox1, 2 CheckBox2, 3 ButtonStart
        bool box1, box2;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}, {1, true, true}};
    for (const Case& c : cases) {
        // The stored options are the opposite, so what comes back shows where it came from.
        StoreOptions(c.box1 ? "0" : "1", c.box2 ? "0" : "1");
        NewDialog();
        int boxClicks = 0;
        dialog->DashBox1->OnClick = [&](platform::Component&) { ++boxClicks; };
        WindowAnswerer answerer(kStartDialog, [&](HWND window) {
            SetCheck(dialog->CheckBox1, c.box1);
            SetCheck(dialog->CheckBox2, c.box2);
            Tabs(window, c.tabs);
            PressKey(VK_RETURN)(window);
        });
        EXPECT_EQ(dialog->ShowModal(), platform::mrOk) << "tabs " << c.tabs;
        ASSERT_TRUE(answerer.Wait());
        EXPECT_EQ(dialog->RegisterProgram, c.box1) << "tabs " << c.tabs;
        EXPECT_EQ(dialog->PrepareUninstall, c.box2) << "tabs " << c.tabs;
        EXPECT_EQ(boxClicks, 0) << "tabs " << c.tabs;
    }
}

TEST_F(FirstDialogTest, EscTheCloseBoxAndCancelGiveCancelAndLeaveTheFields) {
    struct Case {
        const char* what;
        WindowAnswerer::Action close;
    } cases[] = {
        {"Esc", PressKey(VK_ESCAPE)},
        {"close box", CloseWindow()},
        {"Cancel button", ClickButton(IDCANCEL)},
    };
    for (const Case& c : cases) {
        StoreOptions("1", "0");
        WindowAnswerer answerer(kStartDialog, [&](HWND window) {
            // Toggle both boxes first, as a user changing their mind would.
            SendMessageW(dialog->CheckBox1->Handle(), BM_CLICK, 0, 0);
            SendMessageW(dialog->CheckBox2->Handle(), BM_CLICK, 0, 0);
            c.close(window);
        });
        EXPECT_EQ(dialog->ShowModal(), platform::mrCancel) << c.what;
        ASSERT_TRUE(answerer.Wait());
        // As read when the dialog was shown.
        EXPECT_TRUE(dialog->RegisterProgram) << c.what;
        EXPECT_FALSE(dialog->PrepareUninstall) << c.what;
    }
}

TEST_F(FirstDialogTest, LayoutCaptionsFontAndTabOrderAsTheWindowsShowThem) {
    struct Expected {
        HWND window;
        HWND parent;
        RECT place;  // left, top, width, height
        std::wstring caption;
    };
    std::vector<Expected> expected;
    std::vector<HWND> tabOrder;
    RECT client{}, frame{};
    std::wstring caption;
    LOGFONTA font{};
    LONG startStyle = 0;
    WindowAnswerer answerer(kStartDialog, [&](HWND window) {
        GetClientRect(window, &client);
        GetWindowRect(window, &frame);
        caption = TextOf(window);
        GetObjectA(reinterpret_cast<HFONT>(SendMessageW(dialog->CheckBox1->Handle(), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        startStyle = GetWindowLongW(dialog->ButtonStart->Handle(), GWL_STYLE);
        for (int i = 0; i < 6; ++i) {
            tabOrder.push_back(Focus(window));
            Tabs(window, 1);
        }
        PressKey(VK_ESCAPE)(window);
    });
    dialog->ShowModal();
    ASSERT_TRUE(answerer.Wait());

    HWND form = dialog->Handle();
    HWND options = dialog->GroupBox2->Handle();
    Expected controls[] = {
        {dialog->GroupBox1->Handle(), form, {8, 56, 369, 41}, L"설치 기준 경로"},
        {dialog->DashBox1->Handle(), dialog->GroupBox1->Handle(), {8, 15, 353, 20}, Wide(dialog->BaseFolder)},
        {options, form, {8, 104, 369, 61}, L"옵션"},
        {dialog->CheckBox1->Handle(), options, {8, 16, 353, 17}, L"시작 메뉴의 「프로그램」에 단축 아이콘을 등록한다"},
        {dialog->CheckBox2->Handle(), options, {8, 36, 353, 17}, L"「프로그램의 추가와 삭제」의 언인스톨에 대응한다"},
        {dialog->ButtonStart->Handle(), form, {64, 184, 121, 33}, L"설치 시작"},
        {dialog->ButtonCancel->Handle(), form, {200, 184, 121, 33}, L"취소"},
    };
    for (const Expected& c : controls) {
        EXPECT_EQ(GetParent(c.window), c.parent) << Narrow(c.caption);
        RECT place = PlaceOf(c.window);
        EXPECT_EQ(place.left, c.place.left) << Narrow(c.caption);
        EXPECT_EQ(place.top, c.place.top) << Narrow(c.caption);
        EXPECT_EQ(place.right, c.place.right) << Narrow(c.caption);
        EXPECT_EQ(place.bottom, c.place.bottom) << Narrow(c.caption);
        EXPECT_EQ(TextOf(c.window), c.caption);
    }
    EXPECT_EQ(dialog->Label1->BoundsRect().left, 8);
    EXPECT_EQ(dialog->Label1->BoundsRect().top, 12);
    EXPECT_EQ(dialog->Label2->BoundsRect().top, 28);
    EXPECT_EQ(dialog->Label2->Width(), 369);
    EXPECT_EQ(dialog->Label2->Height(), 12);

    EXPECT_EQ(caption, L"설치");
    EXPECT_EQ(client.right, 385);
    EXPECT_EQ(client.bottom, 233);
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfCharSet, HANGEUL_CHARSET);
    // The path box keeps a font of its own, equal to the form's, in the window colour.
    EXPECT_FALSE(dialog->DashBox1->ParentFont());
    EXPECT_TRUE(dialog->DashBox1->GetFont().Attributes() == dialog->GetFont().Attributes());
    EXPECT_EQ(dialog->DashBox1->GetColor(), platform::clWindow);
    EXPECT_STREQ(font.lfFaceName, "\xB1\xBC\xB8\xB2\xC3\xBC");  // 굴림체
    EXPECT_EQ(startStyle & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    std::vector<HWND> expectedOrder{dialog->DashBox1->Handle(), dialog->CheckBox1->Handle(),
                                    dialog->CheckBox2->Handle(), dialog->ButtonStart->Handle(),
                                    dialog->ButtonCancel->Handle(), dialog->DashBox1->Handle()};
    EXPECT_EQ(tabOrder, expectedOrder);
}

bool CheckedOnScreen(platform::CheckBox* box) {
    return SendMessageW(box->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// What the dialog showed while it was up; the answer is Esc.
struct Shown {
    HWND focus = nullptr;
    std::wstring boxText;
    bool box1 = false, box2 = false;
};

Shown ShowAndLook(TFormFirstDialog* dialog) {
    Shown shown;
    WindowAnswerer answerer(kStartDialog, [&](HWND window) {
        shown.focus = Focus(window);
        shown.boxText = TextOf(dialog->DashBox1->Handle());
        shown.box1 = CheckedOnScreen(dialog->CheckBox1);
        shown.box2 = CheckedOnScreen(dialog->CheckBox2);
        PressKey(VK_ESCAPE)(window);
    });
    dialog->ShowModal();
    EXPECT_TRUE(answerer.Wait());
    return shown;
}

std::string ProgramFilesDir() {
    char data[MAX_PATH] = {};
    DWORD size = sizeof data;
    RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                 RRF_RT_REG_SZ, nullptr, data, &size);
    return data;
}

DWORD ValueCount(HKEY key) {
    DWORD values = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    return values;
}

TEST_F(FirstDialogTest, AFirstRunCreatesTheKeyAndOffersTheProgramFilesFolderWithBothOptionsOff) {
    EXPECT_EQ(TextOf(dialog->DashBox1->Handle()), L"DashBox1");
    dialog->ProjectName = "Sample&Co";
    dialog->GameTitle = "%s 100% Game";
    Shown shown = ShowAndLook(dialog);

    std::string expected = ProgramFilesDir() + "\\Vantrel\\Qelvar\\";
    EXPECT_EQ(dialog->BaseFolder, expected);
    EXPECT_EQ(shown.boxText, Wide(expected));
    EXPECT_EQ(shown.focus, dialog->DashBox1->Handle());
    EXPECT_FALSE(shown.box1);
    EXPECT_FALSE(shown.box2);
    EXPECT_FALSE(dialog->RegisterProgram);
    EXPECT_FALSE(dialog->PrepareUninstall);
    // The title and the project name go in as they are.
    EXPECT_EQ(Wide(dialog->Label1->Caption()), L"%s 100% Game 를 설치합니다.");
    EXPECT_EQ(Wide(dialog->Label2->Caption()), L"지정된 패스의 아래에「Sample&Co」폴더를 작성합니다.");

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(ValueCount(key), 0u);
    RegCloseKey(key);
}

// Stores one value of any type in the product key.
void PutValue(const char* name, DWORD type, const std::string& data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>(data.size() + 1));
    RegCloseKey(key);
}

TEST_F(FirstDialogTest, StoredValuesAreShownWithTheFolderInFolderFormAndReadAgainAtEachShowing) {
    struct Case {
        DWORD type;
        std::string path;
        const char *option1, *option2;
        std::string folder;
    } cases[] = {
        {REG_SZ, "D:\\Games", "1", "0", "D:\\Games\\"},
        {REG_SZ, "D:\\Games\\", "0", "1", "D:\\Games\\"},
        {REG_SZ, "", "1", "1", "\\"},
        {REG_EXPAND_SZ, "%ProgramFiles%\\게임", "0", "0", "%ProgramFiles%\\게임\\"},
    };
    // One dialog for all: each showing reads the key again.
    for (const Case& c : cases) {
        SHDeleteKeyA(HKEY_CURRENT_USER, kProductKey);
        PutValue(kApplicationPathValue, c.type, c.path);
        PutValue(kRegisterProgramOptionValue, REG_SZ, c.option1);
        PutValue(kPrepareUninstallOptionValue, REG_SZ, c.option2);
        Shown shown = ShowAndLook(dialog);
        EXPECT_EQ(dialog->BaseFolder, c.folder) << c.path;
        EXPECT_EQ(shown.boxText, Wide(c.folder)) << c.path;
        EXPECT_EQ(shown.box1, *c.option1 == '1') << c.path;
        EXPECT_EQ(shown.box2, *c.option2 == '1') << c.path;
        EXPECT_EQ(dialog->RegisterProgram, *c.option1 == '1') << c.path;
        EXPECT_EQ(dialog->PrepareUninstall, *c.option2 == '1') << c.path;
    }
}

TEST_F(FirstDialogTest, AValueOfAWrongTypeIsShownInTheStandardErrorBoxAndStopsTheFilling) {
    Application::Instance().SetTitle("Setup");
    struct Case {
        const char* value;
        std::wstring message;
    } cases[] = {
        {kApplicationPathValue, L"'ApplicationPath' 의 데이터 형이 부정합니다."},
        {kRegisterProgramOptionValue, L"'RegisterProgramOption' 의 데이터 형이 부정합니다."},
        {kPrepareUninstallOptionValue, L"'PrepareUninstallOption' 의 데이터 형이 부정합니다."},
    };
    for (const Case& c : cases) {
        NewDialog();
        Application::Instance().SetTitle("Setup");
        SHDeleteKeyA(HKEY_CURRENT_USER, kProductKey);
        PutValue(kRegisterProgramOptionValue, REG_SZ, "0");
        PutValue(c.value, REG_BINARY, "1");
        WindowAnswerer error({"#32770", L"Setup"}, ClickButton(IDOK));
        Shown shown = ShowAndLook(dialog);
        ASSERT_TRUE(error.Wait()) << c.value;
        SeenWindow seen = error.Seen();
        EXPECT_EQ(seen.text, c.message);
        EXPECT_EQ(seen.icon, SystemIcon(IDI_HAND)) << c.value;
        EXPECT_EQ(seen.buttons, std::vector<int>{IDOK}) << c.value;
        // The dialog still opens, showing what the form holds.
        EXPECT_EQ(shown.boxText, L"DashBox1") << c.value;
        EXPECT_TRUE(shown.box1) << c.value;
        EXPECT_TRUE(shown.box2) << c.value;
        EXPECT_EQ(Wide(dialog->Label1->Caption()), L" 를 설치합니다.") << c.value;
    }
}

// Waits until a window has gone from the screen.
void WaitHidden(HWND window) {
    for (int wait = 0; wait < 250 && IsWindow(window) && IsWindowVisible(window); ++wait) Sleep(20);
}

POINT Centre(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

TEST_F(FirstDialogTest, ThePathBoxOpensAFreshInstallFolderDialogWhoseOkAloneChangesTheBaseFolder) {
    ScratchFolder scratch("BaseFolderChoice");
    CreateDirectoryA((scratch / "start").c_str(), nullptr);
    CreateDirectoryA((scratch / "chosen").c_str(), nullptr);
    OpenProductKey().WriteString(kApplicationPathValue, scratch / "start");

    // What each install-folder dialog showed, and what the path box showed after it.
    struct Seen {
        HWND window = nullptr;
        HWND owner = nullptr;
        POINT centre{};
        std::string edit;
        std::wstring boxAfter;
    };
    std::vector<Seen> seen;
    POINT startCentre{};
    WindowAnswerer answerer(kStartDialog, [&](HWND start) {
        startCentre = Centre(start);
        for (bool ok : {false, true}) {
            Seen shown;
            WindowAnswerer choice({"TFormInstallPath", L"설치 기준 경로"}, [&](HWND window) {
                shown.window = window;
                shown.owner = GetWindow(window, GW_OWNER);
                shown.centre = Centre(window);
                shown.edit = FormInstallPath->Edit1->Text();
                // A refused path first, then Cancel; or a good one.
                std::string typed = ok ? scratch / "chosen" : "Q:\\GAMES";
                std::optional<WindowAnswerer> refusal;
                if (!ok) refusal.emplace(WindowMatch{"#32770", L""}, ClickButton(IDOK));
                SendMessageA(FormInstallPath->Edit1->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
                SendMessageA(FormInstallPath->ButtonOk->Handle(), BM_CLICK, 0, 0);
                if (!ok) ClickButton(IDCANCEL)(window);
            });
            // Space on the focused path box clicks it.
            for (int wait = 0; wait < 100 && Focus(start) != dialog->DashBox1->Handle(); ++wait) Sleep(20);
            PressKey(VK_SPACE)(start);
            choice.Wait();
            WaitHidden(shown.window);
            shown.boxAfter = TextOf(dialog->DashBox1->Handle());
            seen.push_back(shown);
        }
        PressKey(VK_ESCAPE)(start);
    });
    dialog->ShowModal();
    ASSERT_TRUE(answerer.Wait());
    ASSERT_EQ(seen.size(), 2u);

    EXPECT_NE(seen[0].window, seen[1].window);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.owner, dialog->Handle());
        EXPECT_NEAR(s.centre.x, startCentre.x, 1);
        EXPECT_NEAR(s.centre.y, startCentre.y, 1);
    }
    // The base folder is handed in; Cancel, also after a refused path, leaves
    // it, and OK replaces it in folder form.
    EXPECT_EQ(seen[0].edit, scratch / "start");
    EXPECT_EQ(seen[0].boxAfter, Wide(scratch / "start\\"));
    EXPECT_EQ(seen[1].edit, scratch / "start");
    EXPECT_EQ(seen[1].boxAfter, Wide(scratch / "chosen\\"));
    EXPECT_EQ(dialog->BaseFolder, scratch / "chosen\\");

    // Each dialog is released once the click is over.
    Application::Instance().ProcessMessages();
    EXPECT_EQ(FormInstallPath, nullptr);
    EXPECT_EQ(dialog->FindComponent("FormInstallPath"), nullptr);
}

constexpr char kScratchValue[] = "RegisterProgramOption";

class ProductKeyTest : public ::testing::Test {
protected:
    void SetUp() override { SHDeleteKeyA(HKEY_CURRENT_USER, kProductKey); }
    void TearDown() override { SHDeleteKeyA(HKEY_CURRENT_USER, kProductKey); }

    static void Put(DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, kScratchValue, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
};

TEST_F(ProductKeyTest, OpeningCreatesTheKeyWithoutValues) {
    platform::Registry key = OpenProductKey();
    EXPECT_NE(key.CurrentKey(), nullptr);
    EXPECT_FALSE(ReadOption(key, kRegisterProgramOptionValue));
    HKEY check = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &check), ERROR_SUCCESS);
    DWORD values = 1;
    RegQueryInfoKeyA(check, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    RegCloseKey(check);
    EXPECT_EQ(values, 0u);
}

TEST_F(ProductKeyTest, OptionsReadStringsAsIntegersAndDwordsAsNumbers) {
    struct Case {
        const char* text;  // REG_SZ; null: the DWORD below
        DWORD number;
        bool expected;
    } cases[] = {
        {"1", 0, true}, {"0", 0, false}, {"abc", 0, false}, {"", 0, false}, {"2", 0, true},
        {"0x10", 0, true}, {"-1", 0, true}, {nullptr, 5, true}, {nullptr, 0, false},
    };
    for (const Case& c : cases) {
        if (c.text) Put(REG_SZ, c.text, static_cast<DWORD>(strlen(c.text) + 1));
        else Put(REG_DWORD, &c.number, sizeof c.number);
        platform::Registry key = OpenProductKey();
        EXPECT_EQ(ReadOption(key, kScratchValue), c.expected) << (c.text ? c.text : "dword");
    }
}

TEST_F(ProductKeyTest, AnOptionOfAnotherTypeRaisesTheTypeErrorNamingIt) {
    struct Case {
        DWORD type;
    } cases[] = {{REG_BINARY}, {REG_EXPAND_SZ}, {REG_MULTI_SZ}};
    for (const Case& c : cases) {
        Put(c.type, "1\0", 3);
        platform::Registry key = OpenProductKey();
        try {
            ReadOption(key, kScratchValue);
            ADD_FAILURE() << "no error for type " << c.type;
        } catch (const platform::RegistryError& error) {
            EXPECT_EQ(Wide(error.Message()), L"'RegisterProgramOption' 의 데이터 형이 부정합니다");
        }
    }
}

TEST_F(ProductKeyTest, OptionsAreWrittenAsTheStringsOneAndZero) {
    platform::Registry key = OpenProductKey();
    WriteOption(key, kRegisterProgramOptionValue, true);
    WriteOption(key, kPrepareUninstallOptionValue, false);
    for (auto [name, text] : {std::pair{kRegisterProgramOptionValue, "1"}, std::pair{kPrepareUninstallOptionValue, "0"}}) {
        char data[8] = {};
        DWORD size = sizeof data, type = 0;
        ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, kProductKey, name, RRF_RT_ANY, &type, data, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << name;
        EXPECT_STREQ(data, text) << name;
    }
    EXPECT_TRUE(ReadOption(key, kRegisterProgramOptionValue));
    EXPECT_FALSE(ReadOption(key, kPrepareUninstallOptionValue));
}

}  // namespace
