// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every text the services page shows, in one place.
namespace tidora::ui::texts {

inline constexpr char16_t kSectionService[] = u"Сервис";
inline constexpr char16_t kTabAutorun[] = u"Автозагрузка";
inline constexpr char16_t kTabPrograms[] = u"Деинсталляция программ";

// The autorun grid's captions.
inline constexpr char16_t kAutorunActive[] = u"Вкл.";
inline constexpr char16_t kAutorunCaption[] = u"Программа";
inline constexpr char16_t kAutorunPublisher[] = u"Издатель";
inline constexpr char16_t kAutorunFile[] = u"Файл";

inline constexpr char16_t kProgramsNote[] =
    u"Программы для деинсталляции выбираются установкой галочки в крайнем правом столбце.";
inline constexpr char16_t kUninstall[] = u"Деинсталляция";
inline constexpr char16_t kUninstallBreak[] = u"Прервать";
inline constexpr char16_t kWaitServices[] = u"Подождите, заполняется список...";
inline constexpr char16_t kUninstallProgress[] = u"Выполняется процесс деинсталляция программ: ";
inline constexpr char16_t kUninstallWait[] = u"Подождите...";

// After the uninstall loop.
inline constexpr char16_t kUninstallErrors[] =
    u"В процессе деинсталляции возникли следующие ошибки:";
inline constexpr char16_t kUninstallErrorsCaption[] = u"Ошибки выполнения действий";
// Why a program stays in the list although its uninstaller ran.
inline constexpr char16_t kStillRegistered[] =
    u"деинсталлятор завершился (код %1), но программа осталась установленной";
inline constexpr char16_t kUnconfirmed[] =
    u"деинсталлятор завершился (код %1), но удаление не удалось проверить: %2";
inline constexpr char16_t kStillRunning[] =
    u"ожидание прекращено, деинсталлятор (процесс %1) продолжает работать";
// Why a removal could not be checked: the tool of the prefix that was asked (wineserver, wine) and
// what kept it from answering.
inline constexpr char16_t kCheckNotStarted[] = u"не удалось запустить %1: %2";
inline constexpr char16_t kCheckStopped[] = u"ожидание %1 прекращено";
inline constexpr char16_t kCheckTimedOut[] = u"%1 не ответил вовремя";
inline constexpr char16_t kCheckFailed[] = u"%1 завершился с кодом %2";

// Before the uninstall loop, when another program of the prefix keeps its wineserver running.
inline constexpr char16_t kServerHeld[] =
    u"Другие программы этого префикса Wine сейчас работают, и его wineserver%1 остается "
    u"запущенным.\r\n\r\n"
    u"Деинсталляция пройдет и так: удаление каждой программы проверяется через Wine, не "
    u"дожидаясь их закрытия. Если деинсталлятор попросит закрыть какую-то программу, закройте ее.";
inline constexpr char16_t kServerHeldProcess[] = u" (процесс %1)";

// "Прервать" while an uninstaller runs.
inline constexpr char16_t kStopWaitingQuestion[] =
    u"Деинсталлятор программы \"%1\" (процесс %2) еще работает.\r\n"
    u"Следующие программы деинсталлироваться не будут.\r\n\r\n"
    u"Прекратить ожидание деинсталлятора? Он продолжит работу, а программа останется в списке. "
    u"Ответ \"Нет\" дождется его завершения.";

// A switch of an autorun entry the machine refused.
inline constexpr char16_t kAutorunOffFailed[] = u"Не удалось отключить автозапуск \"%1\": %2";
inline constexpr char16_t kAutorunOnFailed[] = u"Не удалось включить автозапуск \"%1\": %2";

// What screen readers call the controls that show no text of their own.
inline constexpr char16_t kNameAutorun[] = u"Программы автозагрузки";
inline constexpr char16_t kNamePrograms[] = u"Установленные программы";
inline constexpr char16_t kNameUninstallProgress[] = u"Ход деинсталляции";

}  // namespace tidora::ui::texts
