// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

/* Removes what test_setup installed: the application's file, then its uninstall entry. With
 * /keep it behaves as an uninstaller the user cancelled: it ends and removes nothing. It says
 * when it has started by the file C:\markers\uninstalling. With /hang it is a hung uninstaller:
 * it says it has started by the file C:\markers\hanging and never ends. */
#include <windows.h>

#define APP_DIR L"C:\\Program Files\\Tidora Test App"

int wmain(int argc, wchar_t** argv) {
    int i;
    for (i = 1; i < argc; ++i) {
        if (lstrcmpiW(argv[i], L"/keep") == 0) {
            return 1;
        }
        if (lstrcmpiW(argv[i], L"/hang") == 0) {
            CreateDirectoryW(L"C:\\markers", NULL);
            CloseHandle(CreateFileW(L"C:\\markers\\hanging", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, NULL));
            for (;;) {
                Sleep(INFINITE);
            }
        }
    }
    CreateDirectoryW(L"C:\\markers", NULL);
    CloseHandle(CreateFileW(L"C:\\markers\\uninstalling", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL));
    /* Give a caller that does not wait something to miss. */
    Sleep(1500);
    DeleteFileW(APP_DIR L"\\test_app.exe");
    RegDeleteKeyW(HKEY_LOCAL_MACHINE,
                  L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TidoraTestApp");
    /* A running program cannot delete itself; it goes at the next restart. */
    MoveFileExW(APP_DIR L"\\test_uninst.exe", NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
    return 0;
}
