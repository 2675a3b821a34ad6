#pragma once

// Every text the main window shows, in one place.
namespace tidora::ui::texts {

// Section buttons.
inline constexpr char16_t kSectionClean[] = u"Очистка";
inline constexpr char16_t kSectionHistory[] = u"История";
inline constexpr char16_t kSectionAbout[] = u"О программе";

// Caption band.
inline constexpr char16_t kCaptionDesc[] =
    u"Tidora - бесплатная программа \r\nдля очистки и оптимизации Windows";
inline constexpr char16_t kInitialVersion[] = u"версия: 2.0.0";
inline constexpr char16_t kVersionPrefix[] = u"версия: ";
inline constexpr char16_t kProductName[] = u"Tidora";

// Cleaning page.
inline constexpr char16_t kCleanRegimes[] = u"Режимы очистки:";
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
inline constexpr char16_t kPercent[] = u"%";
inline constexpr char16_t kCheckTimeOpen[] = u" (Время проверки: ";
inline constexpr char16_t kCheckTimeClose[] = u") ";

// History page.
inline constexpr char16_t kHistoryCaption[] = u"История проведенных очисток";
inline constexpr char16_t kHistoryClear[] = u"Очистить историю";

// About page.
inline constexpr char16_t kAboutVersion[] = u"Версия:";
inline constexpr char16_t kAboutProductSite[] = u"Web-сайт программы:";
inline constexpr char16_t kServiceBox[] = u"Служ. параметры";
inline constexpr char16_t kTestError[] = u"Вызвать ошибку";
inline constexpr char16_t kTestEvent[] = u"Отправить событие";
inline constexpr char16_t kTestEventSent[] = u"Send to Analytics";
inline constexpr char16_t kMailDataCaption[] = u"Параметры для отсылки баг-репортов:";
inline constexpr char16_t kReplaceMailData[] = u"Заменить";

// What screen readers call the controls that show no text of their own.
inline constexpr char16_t kNameSections[] = u"Разделы";
inline constexpr char16_t kNameFileItems[] = u"Категории очистки файлов";
inline constexpr char16_t kNameRegistryItems[] = u"Категории очистки реестра";
inline constexpr char16_t kNameFoundFiles[] = u"Найденные файлы";
inline constexpr char16_t kNameFoundRegistry[] = u"Найденные записи реестра";
inline constexpr char16_t kNameProgress[] = u"Ход выполнения";
inline constexpr char16_t kNameHistory[] = u"История очисток";
inline constexpr char16_t kNameAboutIcon[] = u"Значок Tidora";

}  // namespace tidora::ui::texts
