#pragma once
// The install-folder dialog TFormInstallPath: the user picks the base folder
// in the folder tree or types its path. Only a folder on a drive letter is
// accepted, never one on a floppy disk, a CD-ROM drive, a drive that does not
// exist or one that is not ready; a missing folder is created when the user
// agrees. While the dialog exists, the system shows no critical-error box of
// its own when a drive without a medium is touched.

#include "controls/FolderView.h"
#include "platform/Form.h"
#include "platform/StdCtrls.h"

class TFormInstallPath : public platform::Form {
public:
    explicit TFormInstallPath(platform::Component* owner);
    ~TFormInstallPath() override;
    std::string ClassName() const override { return "TFormInstallPath"; }

    platform::Button* ButtonOk;
    platform::Button* ButtonCancel;
    TFolderView* FolderView1;
    platform::Edit* Edit1;

    // In: the folder to show selected. Out, after the OK result: the chosen
    // folder as a full path ending with a backslash; it exists.
    std::string FolderPath;
    // The process error mode from before the dialog was created.
    UINT SavedErrorMode = 0;

    void FormCreate(platform::Component& sender);
    void FormDestroy(platform::Component& sender);
    void FormShow(platform::Component& sender);
    void ButtonOkClick(platform::Component& sender);
    void FolderView1Change(platform::Component& sender, platform::TreeNode node);
    void Edit1Change(platform::Component& sender);
};

// The install-folder dialog while one exists.
extern TFormInstallPath* FormInstallPath;

// The dialog's rules for a typed path, also for a base folder given on the
// command line. A text the dialog takes: a drive letter, a colon and a
// backslash first.
bool IsBaseFolderText(const std::string& text);
// The full path of the text in folder form ("." and ".." resolved).
std::string BaseFolderFromText(const std::string& text);
// 0 for a folder on a drive that may hold the game; else the string-table
// entry that says why not (a floppy, CD-ROM or missing drive; a drive that is
// not ready).
UINT BaseFolderRefusal(const std::string& folder);
