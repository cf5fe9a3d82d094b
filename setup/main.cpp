#include "setup/Setup.h"

#include <windows.h>

int main() { return RunSetup(GetCommandLineA()); }
