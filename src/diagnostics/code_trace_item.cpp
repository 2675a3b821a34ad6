// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "diagnostics/code_trace_item.h"

#include <QDateTime>
#include <QRegularExpression>
#include <optional>

#include "diagnostics/date_time.h"
#include "diagnostics/interface_locale.h"

namespace tidora::diagnostics {
namespace {

// The separator between a message and its clock reading, leading blank included. DataToString
// appends it and ExtractDataFromString cuts at its last occurrence, so both sides must use this
// same string.
const QString kTimeTag = QStringLiteral(" TIME=");
// The blank item's command name. It is not in TraceCommandList, so GetCommandRegime gives -1 for
// it.
const QString kEmptyCommand = QStringLiteral("empty:");

// "14:05:09.123"; any non-digit between the fields, seconds and milliseconds optional.
std::optional<QTime> parseTime(const QString& text) {
    // Any non-digit between hours, minutes and seconds accepts whatever separator DataToString
    // took from the locale. "14:05:09.123" captures 14, 05, 09 and 123; "9.30" captures only hours
    // and minutes.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*([0-9]{1,2})[^0-9]([0-9]{1,2})(?:[^0-9]([0-9]{1,2})(?:[.,]([0-9]{1,3}))?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Milliseconds are a fraction, so they are padded on the right: "5" is 500 ms and "12" is 120
    // ms. An absent group becomes "000". An absent seconds group reads as 0 through toInt.
    const QString ms = match.captured(4).leftJustified(3, u'0');
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt(), ms.toInt());
    // Ranges are left to QTime: "25:70" matches the pattern but gives an invalid time and so
    // nullopt.
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time;
}

}  // namespace

const QStringList& TraceCommandList() {
    // The order fixes each command's regime number. Reordering or inserting renumbers every regime
    // after that point. With the colon included, no entry is a prefix of another, so the first
    // match is the only one.
    static const QStringList commands =
        QStringLiteral(
            "user:,enter:,exit:,warn:,err:,note:,req:,info:,exclam:,opt:,app:,next:,prev:,clear:,"
            "minus:,plus:,quit:")
            .split(u',');
    return commands;
}

TCodeTraceItem::TCodeTraceItem() : CommandName(kEmptyCommand), DTime(nowAsDays()) {}

// GetCommandRegime depends only on the text, so both calls agree. An unrecognised command gives
// regime -1 and an empty name.
TCodeTraceItem::TCodeTraceItem(const QString& aCommand, const QString& aMsgData)
    : CommandName(GetCommandName(GetCommandRegime(aCommand))),
      CommandRegime(GetCommandRegime(aCommand)),
      MessData(aMsgData.trimmed()),
      DTime(nowAsDays()) {}

TCodeTraceItem TCodeTraceItem::CreateFrom(const TCodeTraceItem* aSource) {
    TCodeTraceItem item;
    item.Assign(aSource);
    return item;
}

// The item starts blank, so a text without a command still yields an item.
TCodeTraceItem TCodeTraceItem::CreateFromString(const QString& aData) {
    TCodeTraceItem item;
    item.ExtractDataFromString(aData);
    // This overwrites any clock reading that ExtractDataFromString applied from the text.
    item.DTime = nowAsDays();
    return item;
}

// Case and surrounding blanks are ignored. "Exception" becomes "exclam:", regime 8; "warn" and
// "warn:" both give 3. Text after the colon is allowed: "info: x" matches "info:".
int TCodeTraceItem::GetCommandRegime(const QString& aComName) {
    QString name = aComName.trimmed().toLower();
    if (name.isEmpty()) {
        return -1;
    }
    if (name.startsWith(u"error")) {
        name = QStringLiteral("err");
    } else if (name.startsWith(u"warning")) {
        name = QStringLiteral("warn");
    } else if (name.startsWith(u"exc")) {
        name = QStringLiteral("exclam");
    } else if (name.startsWith(u"command")) {
        name = QStringLiteral("app");
    }
    // The colon makes the prefix test match whole names only: "warnx" becomes "warnx:", which
    // starts with no entry.
    if (!name.endsWith(u':')) {
        name.append(u':');
    }
    const QStringList& commands = TraceCommandList();
    for (int i = 0; i < commands.size(); ++i) {
        if (name.startsWith(commands[i])) {
            return i;
        }
    }
    return -1;
}

// Bounds are checked, so -1 gives the empty name that marks an unrecognised command.
QString TCodeTraceItem::GetCommandName(int aComRegime) {
    const QStringList& commands = TraceCommandList();
    return aComRegime >= 0 && aComRegime < commands.size() ? commands[aComRegime] : QString();
}

void TCodeTraceItem::Assign(const TCodeTraceItem* Source) {
    if (Source) {
        *this = *Source;
    }
}

bool TCodeTraceItem::IsEmpty() const {
    return CommandRegime == -1 || CommandName.isEmpty() ||
           (CommandName == kEmptyCommand && MessData.isEmpty());
}

// Only the time of day is written; the date is dropped. An invalid DTime, such as NaN, is written
// as midnight.
QString TCodeTraceItem::DataToString() const {
    QTime time = dateTimeFromDays(DTime).time();
    if (!time.isValid()) {
        time = QTime(0, 0);
    }
    const QChar separator = timeSeparator(interfaceLocale());
    // QString::arg fills every copy of the lowest marker, so both %2 get the separator. A DTime of
    // 0.5 ends in "TIME=12<sep>00<sep>00.000".
    return CommandName + u' ' + MessData + kTimeTag +
           QStringLiteral("%1%2%3%2%4.%5")
               .arg(time.hour(), 2, 10, QChar(u'0'))
               .arg(separator)
               .arg(time.minute(), 2, 10, QChar(u'0'))
               .arg(time.second(), 2, 10, QChar(u'0'))
               .arg(time.msec(), 3, 10, QChar(u'0'));
}

void TCodeTraceItem::ExtractDataFromString(const QString& aDataStr) {
    QString command = QStringLiteral("user:");
    QString message = aDataStr;
    const qsizetype colon = aDataStr.indexOf(u':');
    // At least one character must precede the first colon. Otherwise the whole text is a "user:"
    // message. Text before a colon that names no command gives regime -1 and an empty name, and it
    // is not kept in the message.
    if (colon >= 1) {
        command = aDataStr.left(colon + 1);
        message = aDataStr.mid(colon + 1);
    }
    CommandRegime = GetCommandRegime(command);
    CommandName = GetCommandName(CommandRegime);

    // The last tag: a message may mention " TIME=" itself.
    const qsizetype tag = message.lastIndexOf(kTimeTag);
    // A tag with nothing after it stays in the message.
    if (tag >= 0 && tag + kTimeTag.size() < message.size()) {
        // The parsed clock reading goes on DTime's date, or on today's date when DTime is invalid.
        if (const std::optional<QTime> time = parseTime(message.mid(tag + kTimeTag.size()))) {
            const QDateTime current = dateTimeFromDays(DTime);
            const QDate date = current.isValid() ? current.date() : QDate::currentDate();
            DTime = daysFromDateTime(QDateTime(date, *time));
        }
        // The tag and all that follows are cut even when the time fails to parse.
        message.truncate(tag);
    }
    MessData = message.trimmed();
}

QString TCodeTraceItem::GetCommandParams(const QString& aParamsIdent) const {
    const QString opener = aParamsIdent + QStringLiteral("=[");
    const qsizetype found = MessData.indexOf(opener);
    if (found < 0) {
        return {};
    }
    const qsizetype start = found + opener.size();
    // The closing bracket is the message's last "]". With "a=[x] b=[y]" and ident "a", the result
    // is "x] b=[y". A last "]" before the opener gives empty.
    const qsizetype end = MessData.lastIndexOf(u']');
    return end >= start ? MessData.mid(start, end - start) : QString();
}

}  // namespace tidora::diagnostics
