// The wait for a disk before its volume is copied: every disk but the first
// is asked for; the first is asked for only once its drive has been found not
// ready, where testing again and again would never end.
#include "platform/Application.h"
#include "platform/Strings.h"
#include "resources/StringIds.h"
#include "setup/SetupMain.h"
#include "tests/support/WindowAnswerer.h"
#include "tests/support/WinePrefix.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace testsupport;
using platform::Application;

class Background : public TFormBackground {
public:
    using TFormBackground::TFormBackground;
    using TFormBackground::WaitForVolume;
};

TEST(DiskWait, AsksForEachDiskButAReadyFirstOneAndCancelGivesUp) {
    struct Case {
        const char* what;
        int volume;
        bool driveReady;  // at the start of the wait
        int answer;       // to the prompt; 0: no prompt comes
        bool found;
    } cases[] = {
        {"disk 1 in a ready drive", 1, true, 0, true},
        {"disk 2 in a ready drive", 2, true, IDOK, true},
        {"disk 1 in a drive that is not ready, cancelled", 1, false, IDCANCEL, false},
        {"disk 1 in a drive that is not ready, which then is", 1, false, IDOK, true},
    };
    Application& application = Application::Instance();
    application.Initialize();
    application.SetTitle(platform::LoadResString(IDS_APP_TITLE));
    auto& form = application.CreateForm<Background>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch("DiskWait");
        // The volume's file is there all the time; the drive the program
        // started from is what comes and goes.
        const std::string source = scratch / "GAME.001";
        WriteFileBytes(source, "volume");
        std::optional<MappedDrive> drive;
        if (c.driveReady) drive.emplace('q', scratch.Path(), DRIVE_REMOVABLE);

        WindowAnswerer prompt({"#32770", L"세트 업"}, [&](HWND box) {
            if (c.answer == IDOK && !drive) drive.emplace('q', scratch.Path(), DRIVE_REMOVABLE);
            ClickButton(c.answer ? c.answer : IDCANCEL)(box);
        }, c.answer ? 15000 : 1000);
        EXPECT_EQ(form.WaitForVolume(c.volume, "Q:\\", source), c.found);
        EXPECT_EQ(prompt.Wait(), c.answer != 0);
        if (c.answer) {
            EXPECT_EQ(prompt.Seen().text, std::to_wstring(c.volume) + L" 장째의 게임 디스크를 넣으십시오.");
        }
    }
    application.Shutdown();
}

}  // namespace
