// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every text the dialogs show, in one place.
namespace tidora::ui::texts {

// Buttons.
inline constexpr char16_t kOK[] = u"OK";
inline constexpr char16_t kYes[] = u"Да";
inline constexpr char16_t kNo[] = u"Нет";
inline constexpr char16_t kCancel[] = u"Отмена";
inline constexpr char16_t kProgressCancel[] = u"Отменить";

// The report dialog.
inline constexpr char16_t kReportCaption[] = u" - Отчет по результатам";
inline constexpr char16_t kReportKc[] = u"Kc:";
inline constexpr char16_t kReportTextName[] = u"Текст отчета";
inline constexpr char16_t kReportKcName[] = u"Коэффициент Kc";

// The message dialog.
inline constexpr char16_t kCaptionJoint[] = u" - ";
inline constexpr char16_t kMessageTextName[] = u"Текст сообщения";

// The progress dialog.
inline constexpr char16_t kPreparing[] = u"Подготовка";
inline constexpr char16_t kNoData[] = u"--";
inline constexpr char16_t kPrepareAnalysis[] = u"Подготовка к анализу";
inline constexpr char16_t kPrepareCleaning[] = u"Подготовка к очистке";
inline constexpr char16_t kPleaseWait[] = u"подождите...";
inline constexpr char16_t kRunningOperation[] = u" - выполняется операция";
inline constexpr char16_t kCheckTime[] = u"Время проверки: ";
inline constexpr char16_t kFound[] = u"Найдено: ";
inline constexpr char16_t kPercent[] = u"%";
inline constexpr char16_t kProgressName[] = u"Ход выполнения";
inline constexpr char16_t kStateImageName[] = u"Состояние операции";

// The offer of a newer version.
inline constexpr char16_t kUpdateTitle[] = u"Обнаружена новая версия программы";
inline constexpr char16_t kUpdateSkip[] = u"пропустить эту версию";
inline constexpr char16_t kUpdateDownload[] = u"Перейти на страницу загрузки";

// The question asked once before any usage event is sent.
inline constexpr char16_t kAnalyticsConsent[] =
    u"Разрешить программе отправлять разработчику анонимные сведения об использовании и "
    u"ошибках?\r\nИзменить решение можно в файле настроек (раздел NETWORK).";

}  // namespace tidora::ui::texts
