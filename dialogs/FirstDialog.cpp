#include "dialogs/FirstDialog.h"

#include "dialogs/InstallPath.h"
#include "helpers/HelperUtils.h"
#include "platform/Strings.h"
#include "resources/FirstDialogLayout.h"

using namespace platform;

TFormFirstDialog* FormFirstDialog = nullptr;

TFormFirstDialog::TFormFirstDialog(Component* owner) : Form(owner) {
    BuildForm(*this, layouts::kFirstDialog, ControlOfClass<TDashBox>("TDashBox"));
    ButtonStart = &Find<Button>("ButtonStart");
    ButtonCancel = &Find<Button>("ButtonCancel");
    GroupBox1 = &Find<GroupBox>("GroupBox1");
    DashBox1 = &Find<TDashBox>("DashBox1");
    Label1 = &Find<Label>("Label1");
    Label2 = &Find<Label>("Label2");
    GroupBox2 = &Find<GroupBox>("GroupBox2");
    CheckBox1 = &Find<CheckBox>("CheckBox1");
    CheckBox2 = &Find<CheckBox>("CheckBox2");
    ButtonStart->OnClick = [this](Component& sender) { ButtonStartClick(sender); };
    OnShow = [this](Component& sender) { FormShow(sender); };
    DashBox1->OnClick = [this](Component& sender) { DashBox1Click(sender); };
}

void TFormFirstDialog::FormShow(Component&) {
    Label1->SetCaption(FormatResString(IDS_WILL_INSTALL, GameTitle.c_str()));
    Label2->SetCaption(FormatResString(IDS_WILL_CREATE_FOLDER, ProjectName.c_str()));
    const StoredChoice stored = ReadStoredChoice();
    BaseFolder = stored.baseFolder;
    RegisterProgram = stored.registerProgram;
    PrepareUninstall = stored.prepareUninstall;
    DashBox1->SetText(BaseFolder);
    CheckBox1->SetChecked(RegisterProgram);
    CheckBox2->SetChecked(PrepareUninstall);
}

void TFormFirstDialog::DashBox1Click(Component&) {
    // A fresh dialog, and with it a fresh tree, for every click.
    FormInstallPath = &Create<TFormInstallPath>();
    helpers::CenterOnOwner(*FormInstallPath);
    FormInstallPath->FolderPath = BaseFolder;
    if (FormInstallPath->ShowModal() == mrOk) {
        BaseFolder = FormInstallPath->FolderPath;
        DashBox1->SetText(BaseFolder);
    }
    FormInstallPath->Release();
}

void TFormFirstDialog::ButtonStartClick(Component&) {
    RegisterProgram = CheckBox1->Checked();
    PrepareUninstall = CheckBox2->Checked();
}

Registry OpenProductKey() {
    Registry registry(KEY_ALL_ACCESS);
    registry.SetRootKey(HKEY_CURRENT_USER);
    registry.OpenKey(kProductKey, true);
    return registry;
}

StoredChoice ReadStoredChoice() {
    StoredChoice stored{helpers::GetProgramFilesFolder() + "Vantrel\\Qelvar\\", false, false};
    Registry key = OpenProductKey();
    if (key.ValueExists(kApplicationPathValue)) stored.baseFolder = key.ReadString(kApplicationPathValue);
    stored.registerProgram = ReadOption(key, kRegisterProgramOptionValue);
    stored.prepareUninstall = ReadOption(key, kPrepareUninstallOptionValue);
    stored.baseFolder = helpers::AddTrailingDelimiter(stored.baseFolder);
    return stored;
}

bool ReadOption(const Registry& key, const std::string& name) {
    std::optional<DWORD> type = key.ValueType(name);
    if (!type) return false;
    if (*type == REG_SZ) return ParseInteger(key.ReadString(name)).value_or(0) != 0;
    // Any type but REG_DWORD raises the registry's type error here.
    return key.ReadDword(name) != 0;
}

void WriteOption(Registry& key, const std::string& name, bool value) { key.WriteString(name, value ? "1" : "0"); }
