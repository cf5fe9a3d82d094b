#pragma once
// The screens that setup.exe shows a person, as another process finds and
// answers them: the start dialog, the install-folder dialog, and the message
// boxes under the application's title (disk prompts, errors, completion, the
// question whether to make a folder) or the archiver's (its failure).

#include <windows.h>

#include <string>

namespace testsupport {

// The start dialog, the install-folder dialog or a message box of the setup
// process `processId` that is visible and takes input now; nullptr while none
// is up.
HWND FindSetupScreen(DWORD processId);

bool IsStartDialog(HWND window);

// Clicks the start dialog's option boxes that differ from `checked`.
void SetCheckBoxes(HWND dialog, bool checked);

// The disk a disk prompt asks for; 0 when `text` is no disk prompt.
int PromptedDisk(const std::wstring& text);

}  // namespace testsupport
