#include "dialogs/InstallPath.h"

#include "helpers/HelperUtils.h"
#include "platform/Application.h"
#include "platform/Strings.h"
#include "resources/InstallPathLayout.h"

using namespace platform;
using namespace helpers;

TFormInstallPath* FormInstallPath = nullptr;

namespace {

// The full path of a text ("." and ".." resolved, separators normalised); the
// text itself when the system cannot give one.
std::string FullPathName(const std::string& text) {
    std::string path(MAX_PATH, '\0');
    DWORD length = GetFullPathNameA(text.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
    if (length >= path.size()) {
        path.resize(length);
        length = GetFullPathNameA(text.c_str(), length, path.data(), nullptr);
    }
    if (length == 0 || length >= path.size()) return text;
    path.resize(length);
    return path;
}

}  // namespace

std::string BaseFolderFromText(const std::string& text) { return AddTrailingDelimiter(FullPathName(text)); }

bool IsBaseFolderText(const std::string& text) {
    return text.size() >= 3 && IsAsciiLetter(text[0]) && text.compare(1, 2, ":\\") == 0;
}

UINT BaseFolderRefusal(const std::string& folder) {
    UINT driveType = GetDriveTypeA(AddTrailingDelimiter(DrivePart(folder)).c_str());
    if (IsFloppyDrive(folder) || driveType == DRIVE_CDROM || driveType == DRIVE_NO_ROOT_DIR)
        return IDS_PATH_NOT_ALLOWED;
    if (!IsDriveReady(folder)) return IDS_DEVICE_NOT_READY;
    return 0;
}

TFormInstallPath::TFormInstallPath(Component* owner) : Form(owner) {
    BuildForm(*this, layouts::kInstallPath, ControlOfClass<TFolderView>("TFolderView"));
    ButtonOk = &Find<Button>("ButtonOk");
    ButtonCancel = &Find<Button>("ButtonCancel");
    FolderView1 = &Find<TFolderView>("FolderView1");
    Edit1 = &Find<Edit>("Edit1");
    FolderView1->SetDisplayDrives(layouts::kFolderView1Drives);
    FolderView1->SetIndent(layouts::kFolderView1Indent);
    Edit1->SetMaxLength(layouts::kEdit1MaxLength);

    OnCreate = [this](Component& sender) { FormCreate(sender); };
    OnDestroy = [this](Component& sender) { FormDestroy(sender); };
    OnShow = [this](Component& sender) { FormShow(sender); };
    ButtonOk->OnClick = [this](Component& sender) { ButtonOkClick(sender); };
    FolderView1->OnChange = [this](Component& sender, TreeNode node) { FolderView1Change(sender, node); };
    Edit1->OnChange = [this](Component& sender) { Edit1Change(sender); };

    // The edit starts with its name, as laid out, until the tree's first
    // selection replaces it.
    Edit1->SetText(Edit1->Name());
    FolderView1->Loaded();
}

TFormInstallPath::~TFormInstallPath() {
    if (FormInstallPath == this) FormInstallPath = nullptr;
}

void TFormInstallPath::FormCreate(Component&) { SavedErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS); }

void TFormInstallPath::FormDestroy(Component&) { SetErrorMode(SavedErrorMode); }

void TFormInstallPath::FormShow(Component&) {
    HourGlassScope hourGlass;
    // The tree scrolls the node it selects into view within a height 24
    // pixels short of its own, so the node does not end at its bottom edge.
    FolderView1->SetHeight(FolderView1->Height() - 24);
    FolderView1->SelectPath(FolderPath);
    FolderView1->SetHeight(FolderView1->Height() + 24);
}

void TFormInstallPath::FolderView1Change(Component&, TreeNode) { Edit1->SetText(FolderView1->GetSelectedPath()); }

void TFormInstallPath::Edit1Change(Component&) {
    ButtonOk->SetEnabled(IsBaseFolderText(Edit1->Text()));
}

void TFormInstallPath::ButtonOkClick(Component&) {
    FolderPath = BaseFolderFromText(Edit1->Text());
    if (UINT refusal = BaseFolderRefusal(FolderPath)) {
        ErrorMessageBox(LoadResString(refusal));
        return;
    }
    if (!FolderExists(FolderPath)) {
        if (QuestionMessageBox(LoadResString(IDS_CREATE_FOLDER_QUESTION)) == IDNO) return;
        CreateFolderPath(FolderPath);
        if (!FolderExists(FolderPath)) {
            ErrorMessageBox(LoadResString(IDS_CANNOT_MAKE_FOLDER));
            return;
        }
    }
    SetModalResult(mrOk);
}
