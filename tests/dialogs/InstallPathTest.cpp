// The install-folder dialog as the user meets it: the text typed into its
// edit box, its OK button and the questions and refusals it answers with.
#include "dialogs/InstallPath.h"
#include "helpers/HelperUtils.h"
#include "platform/Application.h"
#include "platform/Strings.h"
#include "resources/StringIds.h"
#include "tests/support/WindowAnswerer.h"
#include "tests/support/WinePrefix.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace testsupport;
using platform::Application;

const WindowMatch kDialog{"TFormInstallPath", L"설치 기준 경로"};
const std::string kTitle = "\xBC\xBC\xC6\xAE \xBE\xF7";  // 세트 업

class InstallPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Initialize();
        Application::Instance().SetTitle(kTitle);
        dialog = &Application::Instance().CreateForm<TFormInstallPath>();
    }
    void TearDown() override { Application::Instance().Shutdown(); }

    // Types the text into the edit box, as far as the dialog can tell.
    void Type(const std::string& text) {
        SendMessageA(dialog->Edit1->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    bool OkEnabled() { return IsWindowEnabled(dialog->ButtonOk->Handle()); }
    void PressOk() { SendMessageA(dialog->ButtonOk->Handle(), BM_CLICK, 0, 0); }

    TFormInstallPath* dialog = nullptr;
};

// Answers the next message box of ours with `button`.
WindowAnswerer BoxAnswer(int button) { return WindowAnswerer({"#32770", Wide(kTitle)}, ClickButton(button)); }

TEST_F(InstallPathTest, OkIsEnabledOnlyForALetterAColonAndABackslash) {
    struct Case {
        const char* text;
        bool enabled;
    } cases[] = {
        {"C:", false},
        {"C:\\", true},
        {"z:\\GAME", true},
        {"1:\\GAME", false},
        {"\xB0\xA1:\\", false},  // 가, a Korean letter
        {"\\\\server\\share", false},
        {"C:/GAME", false},
        {"C\\:", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Type(c.text);
        EXPECT_EQ(OkEnabled(), c.enabled) << c.text;
    }
}

TEST_F(InstallPathTest, RefusedPathsAreNamedAndTheDialogStaysOpen) {
    ScratchFolder scratch("InstallPathRefusals");
    for (const char* name : {"cdrom", "floppy", "gone"}) CreateDirectoryA((scratch / name).c_str(), nullptr);
    WriteFileBytes(scratch / "floppy\\.windows-label", "3.5 Floppy");
    MappedDrive cdrom('s', scratch / "cdrom", DRIVE_CDROM);
    MappedDrive floppy('a', scratch / "floppy", DRIVE_REMOVABLE);
    MappedDrive gone('r', scratch / "gone", DRIVE_REMOVABLE);
    RemoveDirectoryA((scratch / "gone").c_str());

    struct Case {
        const char* path;
        UINT message;
    } cases[] = {
        {"Q:\\GAMES", IDS_PATH_NOT_ALLOWED},  // no such drive
        {"S:\\GAMES", IDS_PATH_NOT_ALLOWED},
        {"A:\\", IDS_PATH_NOT_ALLOWED},
        {"R:\\GAMES", IDS_DEVICE_NOT_READY},  // a removable drive without its medium
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WindowAnswerer box = BoxAnswer(IDOK);
        WindowAnswerer answerer(kDialog, [&](HWND) {
            Type(c.path);
            PressOk();
            ClickButton(IDCANCEL)(dialog->Handle());
        });
        EXPECT_EQ(dialog->ShowModal(), platform::mrCancel);
        ASSERT_TRUE(answerer.Wait());
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Seen().text, Wide(platform::LoadResString(c.message)));
    }
}

TEST_F(InstallPathTest, AMissingFolderIsCreatedWithItsParentsOnlyWhenTheUserAgrees) {
    ScratchFolder scratch("InstallPathCreate");
    std::string missing = scratch / "new\\deeper";
    struct Case {
        int answer;
        int result;
    } cases[] = {{IDNO, platform::mrCancel}, {IDYES, platform::mrOk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == IDYES ? "yes" : "no");
        dialog->FolderPath.clear();
        WindowAnswerer box = BoxAnswer(c.answer);
        WindowAnswerer answerer(kDialog, [&](HWND) {
            Type(missing);
            PressOk();
            // Declined, the dialog is still open; Cancel closes it.
            if (c.answer == IDNO) ClickButton(IDCANCEL)(dialog->Handle());
        });
        EXPECT_EQ(dialog->ShowModal(), c.result);
        ASSERT_TRUE(answerer.Wait());
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Seen().text, Wide(platform::LoadResString(IDS_CREATE_FOLDER_QUESTION)));
        EXPECT_EQ(box.Seen().buttons, (std::vector<int>{IDYES, IDNO}));
        EXPECT_EQ(helpers::FolderExists(scratch / "new"), c.answer == IDYES);
        EXPECT_EQ(helpers::FolderExists(missing), c.answer == IDYES);
    }
    EXPECT_EQ(dialog->FolderPath, missing + "\\");
}

TEST_F(InstallPathTest, AnExistingFolderClosesAtOnceWithDotDotStepsResolvedButNotInTheEditBox) {
    ScratchFolder scratch("InstallPathResolve");
    CreateDirectoryA((scratch / "a").c_str(), nullptr);
    CreateDirectoryA((scratch / "b").c_str(), nullptr);
    std::string typed = scratch / "a\\..\\.\\b";
    // Any box here would be a question the dialog should not ask.
    WindowAnswerer box({"#32770", L""}, CloseWindow(), 3000);
    WindowAnswerer answerer(kDialog, [&](HWND) {
        Type(typed);
        PressOk();
    });
    EXPECT_EQ(dialog->ShowModal(), platform::mrOk);
    ASSERT_TRUE(answerer.Wait());
    EXPECT_FALSE(box.Wait());
    EXPECT_EQ(dialog->FolderPath, scratch / "b\\");
    EXPECT_EQ(dialog->Edit1->Text(), typed);
}

TEST_F(InstallPathTest, ShowingSelectsTheHandedInFolderOrClearsTheSelectionWhereTheTreeCannotReachIt) {
    ScratchFolder scratch("InstallPathShow");
    CreateDirectoryA((scratch / "base").c_str(), nullptr);
    CreateDirectoryA((scratch / "cdrom").c_str(), nullptr);
    CreateDirectoryA((scratch / "cdrom\\base").c_str(), nullptr);
    MappedDrive cdrom('s', scratch / "cdrom", DRIVE_CDROM);
    struct Case {
        std::string folderPath;
        std::string shown;
        bool okEnabled;
    } cases[] = {
        {scratch / "base\\", scratch / "base", true},
        {"S:\\base\\", "", false},  // the tree shows no CD-ROM drive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderPath);
        Application::Instance().Shutdown();
        dialog = &Application::Instance().CreateForm<TFormInstallPath>();
        dialog->FolderPath = c.folderPath;
        std::string shown;
        bool okEnabled = false;
        WindowAnswerer answerer(kDialog, [&](HWND window) {
            shown = dialog->Edit1->Text();
            okEnabled = OkEnabled();
            ClickButton(IDCANCEL)(window);
        });
        EXPECT_EQ(dialog->ShowModal(), platform::mrCancel);
        ASSERT_TRUE(answerer.Wait());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(okEnabled, c.okEnabled);
    }
}

TEST_F(InstallPathTest, LayoutTabOrderAndAltOPressingOk) {
    ScratchFolder scratch("InstallPathLayout");
    dialog->FolderPath = scratch.Path() + "\\";
    RECT client{};
    std::wstring caption;
    std::vector<HWND> tabOrder;
    WindowAnswerer answerer(kDialog, [&](HWND window) {
        GetClientRect(window, &client);
        caption = TextOf(window);
        for (int i = 0; i < 5; ++i) {
            tabOrder.push_back(Focus(window));
            Tabs(window, 1);
        }
        // What TranslateMessage makes of Alt+O, on the tree, which takes characters.
        PostMessageW(dialog->FolderView1->Handle(), WM_SYSCHAR, 'o', 1 | (1u << 29));
    });
    EXPECT_EQ(dialog->ShowModal(), platform::mrOk);
    ASSERT_TRUE(answerer.Wait());
    EXPECT_EQ(dialog->FolderPath, scratch.Path() + "\\");

    EXPECT_EQ(caption, L"설치 기준 경로");
    EXPECT_EQ(client.right, 385);
    EXPECT_EQ(client.bottom, 305);
    struct Expected {
        HWND window;
        RECT place;  // left, top, width, height
        std::wstring text;
    } controls[] = {
        {dialog->FolderView1->Handle(), {8, 8, 369, 228}, L""},
        {dialog->Edit1->Handle(), {8, 240, 369, 20}, Wide(scratch.Path())},
        {dialog->ButtonOk->Handle(), {192, 272, 89, 25}, L"OK(&O)"},
        {dialog->ButtonCancel->Handle(), {288, 272, 89, 25}, L"취소"},
    };
    for (const Expected& c : controls) {
        RECT place = PlaceOf(c.window);
        EXPECT_TRUE(EqualRect(&place, &c.place)) << Narrow(c.text) << " at " << place.left << "," << place.top
                                                 << ", " << place.right << " x " << place.bottom;
        EXPECT_EQ(TextOf(c.window), c.text);
    }
    EXPECT_EQ(SendMessageA(dialog->Edit1->Handle(), EM_GETLIMITTEXT, 0, 0), 250);
    EXPECT_EQ(SendMessageA(dialog->FolderView1->Handle(), TVM_GETINDENT, 0, 0), 19);
    std::vector<HWND> expectedOrder{dialog->FolderView1->Handle(), dialog->Edit1->Handle(),
                                    dialog->ButtonOk->Handle(), dialog->ButtonCancel->Handle(),
                                    dialog->FolderView1->Handle()};
    EXPECT_EQ(tabOrder, expectedOrder);
}

// The process error mode, read without changing it.
UINT CurrentErrorMode() {
    UINT mode = SetErrorMode(0);
    SetErrorMode(mode);
    return mode;
}

TEST(InstallPathErrorMode, HoldsNoSystemErrorBoxesWhileTheDialogExists) {
    Application::Instance().Initialize();
    UINT before = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    auto& dialog = Application::Instance().CreateForm<TFormInstallPath>();
    EXPECT_EQ(CurrentErrorMode(), static_cast<UINT>(SEM_FAILCRITICALERRORS));
    dialog.Release();
    Application::Instance().ProcessMessages();
    EXPECT_EQ(CurrentErrorMode(), static_cast<UINT>(SEM_NOOPENFILEERRORBOX));
    SetErrorMode(before);
    Application::Instance().Shutdown();
}

}  // namespace
