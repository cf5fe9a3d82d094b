// A library in the archiver's place that lacks its entry "Unlha".
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI Unlzh(HWND, LPCSTR, LPSTR, DWORD) { return 0; }
