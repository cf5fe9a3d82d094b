#pragma once
// Layout of the install-folder dialog FormInstallPath (pixels, relative to the
// form's client area). Its creator centres it on its owner, so the designed
// position is not where it appears.

#include "controls/FolderView.h"
#include "platform/FormLayout.h"
#include "resources/StringIds.h"

namespace layouts {

using namespace platform;

inline constexpr ControlLayout kInstallPathControls[] = {
    // class, name, parent, left, top, width, height, tab order, caption, flags, modal result
    {"TButton", "ButtonOk", nullptr, 192, 272, 89, 25, 2, IDS_OK_BUTTON, lfDefault, mrNone},
    {"TButton", "ButtonCancel", nullptr, 288, 272, 89, 25, 3, IDS_CANCEL_BUTTON, lfCancel, mrCancel},
    {"TFolderView", "FolderView1", nullptr, 8, 8, 369, 228, 0, 0, lfTabStop},
    {"TEdit", "Edit1", nullptr, 8, 240, 369, 20, 1, 0, lfTabStop},
};

// What the table has no column for.
inline constexpr TDisplayDrives kFolderView1Drives{ddRemovable, ddFixed, ddRemote};
inline constexpr int kFolderView1Indent = 19;
inline constexpr int kEdit1MaxLength = 250;

inline constexpr FormLayout kInstallPath{
    "FormInstallPath", IDS_INSTALL_PATH_CAPTION, BorderStyle::bsDialog, Position::poDesigned,
    200, 107, 385, 305, clBtnFace, {HANGEUL_CHARSET, -12, IDS_FORM_FONT_FACE, clWindowText},
    kInstallPathControls,
};

}  // namespace layouts
