// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every text the main window shows, in one place.
namespace tidora::ui::texts {

// Section buttons.
inline constexpr char16_t kSectionClean[] = u"Очистка";
// The section captions, like every text here, are zero-terminated UTF-16 arrays, so each array's
// size counts that zero too. kSectionClean and kClean below hold the same word but are separate
// constants.
inline constexpr char16_t kSectionHistory[] = u"История";
inline constexpr char16_t kSectionSettings[] = u"Настройки";
inline constexpr char16_t kSectionAbout[] = u"О программе";

// Caption band.
inline constexpr char16_t kCaptionDesc[] =
    u"Tidora - бесплатная программа \r\nдля очистки и оптимизации Windows";
// kInitialVersion is kVersionPrefix with a version number already added. kVersionPrefix keeps its
// trailing space so that a number can be appended directly after it.
inline constexpr char16_t kInitialVersion[] = u"версия: 2.0.0";
inline constexpr char16_t kVersionPrefix[] = u"версия: ";
// kProductName matches the name that kCaptionDesc starts with and the name inside kNameAboutIcon.
inline constexpr char16_t kProductName[] = u"Tidora";

// Cleaning page.
inline constexpr char16_t kCleanRegimes[] = u"Режимы очистки:";
// The four analysis hints follow the order quick, optimal, full, user. kPlanQuick through
// kPlanUser on the Settings page keep the same order in shorter words.
inline constexpr char16_t kHintQuick[] = u"Быстрая очистка (анализ)";
inline constexpr char16_t kHintOptimum[] = u"Оптимальная очистка (анализ)";
inline constexpr char16_t kHintFull[] = u"Полная очистка (анализ)";
inline constexpr char16_t kHintUser[] = u"Настройки пользователя";
inline constexpr char16_t kTabFiles[] = u"Файлы";
inline constexpr char16_t kTabRegistry[] = u"Реестр";
inline constexpr char16_t kTabRegistrySettings[] = u"Настройки реестра";
inline constexpr char16_t kAnalyze[] = u"Анализ";
inline constexpr char16_t kBreak[] = u"Отмена";
inline constexpr char16_t kClean[] = u"Очистка";
// kPercent, kCheckTimeOpen and kCheckTimeClose are fragments, not sentences. A check time fits
// between the opening piece, with its leading space and parenthesis, and the closing piece, with
// its trailing space.
inline constexpr char16_t kPercent[] = u"%";
inline constexpr char16_t kCheckTimeOpen[] = u" (Время проверки: ";
inline constexpr char16_t kCheckTimeClose[] = u") ";

// History page.
inline constexpr char16_t kHistoryCaption[] = u"История проведенных очисток";
// kHistoryRestore is the button's caption, and kHistoryRestoreHint is its longer explanation,
// which repeats the confirmation's wording.
inline constexpr char16_t kHistoryClear[] = u"Очистить историю";
inline constexpr char16_t kHistoryRestore[] = u"Восстановить реестр";
inline constexpr char16_t kHistoryRestoreHint[] =
    u"Вернуть в реестр записи, удаленные выбранной очисткой (из ее резервной копии)";
inline constexpr char16_t kRestoreCaption[] = u"Восстановление реестра";
// kRestoreConfirm has a single slot, %1, and its two sentences are split by a CR LF pair, as in
// kCaptionDesc.
inline constexpr char16_t kRestoreConfirm[] =
    u"Вернуть в реестр записи, удаленные очисткой от %1?\r\nЗначения, которые с тех пор "
    u"появились снова с другими данными, останутся как есть.";
// kRestoreDone takes two counts, %1 and then %2, each on its own line.
inline constexpr char16_t kRestoreDone[] = u"Возвращено в реестр: %1.\r\nУже были на месте: %2.";
// kRestoreSkipped and kRestoreFailed each have one slot, %1, at the end of the sentence.
inline constexpr char16_t kRestoreSkipped[] =
    u"Не возвращены, так как появились снова с другими данными: %1";
inline constexpr char16_t kRestoreFailed[] = u"Не удалось вернуть: %1";
inline constexpr char16_t kRestoreNoBackup[] =
    u"Резервной копии реестра этой очистки больше нет, восстанавливать нечего.";
inline constexpr char16_t kRestoreUnreadable[] =
    u"Резервную копию реестра не удалось прочитать, реестр не изменен.";
// kRestoreRefused quotes a shell command inside escaped double quotes; the backslashes belong to
// the C++ literal and do not appear in the shown text.
inline constexpr char16_t kRestoreRefused[] =
    u"Реестр не восстановлен: сейчас его нельзя изменить. Если работают программы Wine этого "
    u"префикса, закройте их (или выполните \"wineserver -k\") и повторите.";

// Settings page.
inline constexpr char16_t kPlanClear[] = u"Включить расписание очистки";
// kPlanInterval puts the unit into the label itself, so the spin box next to it can show a bare
// number.
inline constexpr char16_t kPlanSettings[] = u"Параметры расписания";
inline constexpr char16_t kPlanInterval[] = u"Интервал, ч:";
inline constexpr char16_t kPlanTime[] = u"Время запуска:";
inline constexpr char16_t kPlanRegimes[] = u"Режимы очистки";
inline constexpr char16_t kPlanQuick[] = u"Быстрая";
inline constexpr char16_t kPlanOptimum[] = u"Оптимальная";
inline constexpr char16_t kPlanFull[] = u"Полная";
inline constexpr char16_t kPlanUser[] = u"Настройки пользователя";
inline constexpr char16_t kPlanApply[] = u"Применить";
// What the host's scheduler has of the task, and what it refuses.
inline constexpr char16_t kPlanUnavailable[] =
    u"Расписание недоступно: планировщик заданий не подключен.";
// kPlanUnreadable puts the scheduler's reason, %1, at the end after a colon.
inline constexpr char16_t kPlanUnreadable[] =
    u"Не удалось узнать у планировщика, когда он запустит очистку: %1";
// kPlanAbsent and kPlanIntervalUneven point to the Apply button by quoting its caption, which has
// to stay the same word as kPlanApply for the hint to match.
inline constexpr char16_t kPlanAbsent[] =
    u"У планировщика нет задания очистки. Кнопка \"Применить\" создаст его.";
inline constexpr char16_t kPlanHostOff[] =
    u"Задание у планировщика выключено: очистка по расписанию не запустится.";
inline constexpr char16_t kPlanNoRuns[] = u"Планировщик не назначил ни одного запуска.";
inline constexpr char16_t kPlanNextRuns[] = u"Следующие запуски: %1.";
// kPlanIntervalKept takes one interval. kPlanIntervalOther takes the host's interval as %1 and the
// interval set on this page as %2.
inline constexpr char16_t kPlanIntervalKept[] = u"Планировщик запускает очистку каждые %1.";
inline constexpr char16_t kPlanIntervalOther[] =
    u"Планировщик запускает очистку каждые %1, а не каждые %2, как указано здесь.";
inline constexpr char16_t kPlanIntervalUneven[] =
    u"Планировщик запускает очистку через неравные промежутки, а не каждые %1. Кнопка "
    u"\"Применить\" задаст интервал заново.";
// kPlanIntervalRefused takes the interval that was asked for. kPlanNearestOne and kPlanNearestTwo
// take one or two nearby intervals that the scheduler does keep.
inline constexpr char16_t kPlanIntervalRefused[] =
    u"Планировщик заданий не может запускать очистку каждые %1.";
inline constexpr char16_t kPlanNearestOne[] = u"Ближайший интервал, который он соблюдает: %1.";
inline constexpr char16_t kPlanNearestTwo[] =
    u"Ближайшие интервалы, которые он соблюдает: %1 и %2.";
// All three failure texts put the reason, %1, on a second line after a CR LF pair.
inline constexpr char16_t kPlanApplyFailed[] = u"Не удалось применить расписание очистки.\r\n%1";
inline constexpr char16_t kPlanSwitchOnFailed[] = u"Не удалось включить расписание очистки.\r\n%1";
inline constexpr char16_t kPlanSwitchOffFailed[] =
    u"Не удалось выключить расписание очистки.\r\n%1";
// These are the duration formats: hours alone, minutes alone, or both. For example, kHoursMinutes
// with %1 = 1 and %2 = 30 reads "1 ч 30 мин".
inline constexpr char16_t kHours[] = u"%1 ч";
inline constexpr char16_t kMinutes[] = u"%1 мин";
inline constexpr char16_t kHoursMinutes[] = u"%1 ч %2 мин";

// About page.
inline constexpr char16_t kAboutVersion[] = u"Версия:";
inline constexpr char16_t kAboutProductSite[] = u"Web-сайт программы:";
inline constexpr char16_t kAboutLicence[] =
    u"Свободная программа: распространяется на условиях GNU GPL версии 3 или любой более "
    u"поздней версии.";
inline constexpr char16_t kServiceBox[] = u"Служ. параметры";
inline constexpr char16_t kTestError[] = u"Вызвать ошибку";
inline constexpr char16_t kTestEvent[] = u"Отправить событие";
inline constexpr char16_t kTestEventSent[] = u"Send to Analytics";
// kMailDataCaption ends in a colon because it labels the fields that follow, and kReplaceMailData
// is the button beside them.
inline constexpr char16_t kMailDataCaption[] = u"Параметры для отсылки баг-репортов:";
inline constexpr char16_t kReplaceMailData[] = u"Заменить";

// What screen readers call the controls that show no text of their own.
inline constexpr char16_t kNameSections[] = u"Разделы";
// Unlike visible labels such as kPlanInterval, these accessible names carry no trailing colon or
// space.
inline constexpr char16_t kNameFileItems[] = u"Категории очистки файлов";
inline constexpr char16_t kNameRegistryItems[] = u"Категории очистки реестра";
inline constexpr char16_t kNameFoundFiles[] = u"Найденные файлы";
inline constexpr char16_t kNameFoundRegistry[] = u"Найденные записи реестра";
inline constexpr char16_t kNameProgress[] = u"Ход выполнения";
inline constexpr char16_t kNameHistory[] = u"История очисток";
inline constexpr char16_t kNameAboutIcon[] = u"Значок Tidora";

}  // namespace tidora::ui::texts
