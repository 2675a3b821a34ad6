// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "telemetry/trace_points.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTime>

#include <memory>

#include "diagnostics/date_time.h"
#include "diagnostics/interface_locale.h"
#include "telemetry/crash_handler.h"

namespace tidora::telemetry {

namespace {

// The only twTrace the free functions below manage. InitTrace creates it lazily and FreeTrace
// destroys it.
std::unique_ptr<twTrace> g_trace;

// One "name=value" line of a report header; line breaks in a value would start a new field.
std::string headerLine(const QString& name, const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return (name + QLatin1Char('=') + v + QLatin1Char('\n')).toStdString();
}

}  // namespace

// FHomeTime is in days, so elapsedDays gives fractions of a day. The header is set at once, so a
// crash right after construction still carries a w_SUBJECT line.
twTrace::twTrace() : FHomeTime(diagnostics::nowAsDays()) {
    renewHeader();
}

twTrace::~twTrace() {
    FEnabled = false;
    exEvent = nullptr;
    exProc = nullptr;
}

double twTrace::elapsedDays() const {
    return diagnostics::nowAsDays() - FHomeTime;
}

void twTrace::SetBugReportName(const QString& name) {
    bugReportName_ = name;
    renewHeader();
}

// Rebuilds the whole header each time: w_SUBJECT, then wTrace when dValue is set, then one line
// per point in insertion order, then w_ATTACH lines. Each w_ATTACH line reads "file|sendname",
// which MailReport splits at the last '|'.
void twTrace::renewHeader() const {
    std::string header = headerLine(QStringLiteral("w_SUBJECT"), bugReportName_);
    if (!dValue.isEmpty()) {
        header += headerLine(QStringLiteral("wTrace"), dValue);
    }
    for (const twTracePoint& p : items) {
        header += headerLine(p.trName, p.trValue);
    }
    for (const twAddAttachmentItem& a : attachments_) {
        if (!a.imFilename.isEmpty()) {
            header += headerLine(QStringLiteral("w_ATTACH"),
                                 a.imFilename + QLatin1Char('|') + a.imSendFilename);
        }
    }
    SetCrashReportHeader(header);
}

// An existing point gets the new value and time, a higher trSituation, and trLogRegime from
// apLogFlag alone. A new point starts at trSituation 1. A log line is written only when logging is
// on and apLogFlag is set. Setting "db"="open" twice with the log on gives trSituation 2 and two
// "db=open" lines.
void twTrace::SetPt(const QString& aptName, const QString& aValue, bool apLogFlag) {
    if (!FEnabled) {
        return;
    }
    bool found = false;
    for (twTracePoint& p : items) {
        if (p.trName == aptName) {
            p.trValue = aValue;
            p.trTime = elapsedDays();
            ++p.trSituation;
            p.trLogRegime = apLogFlag ? 1 : 0;
            found = true;
            break;
        }
    }
    if (!found) {
        items.push_back(
            {aptName, aValue, elapsedDays(), (FLogRegime != 0 && apLogFlag) ? 1 : 0, 1});
    }
    renewHeader();
    if (FLogRegime != 0 && apLogFlag) {
        AddPairToLog(aptName, aValue);
    }
}

// Only the first point with the name is removed; an unknown name changes nothing. "name=DELETE" is
// logged only if the point was logged and the log is still on.
void twTrace::DeletePt(const QString& aptName) {
    if (!FEnabled) {
        return;
    }
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->trName == aptName) {
            const bool logged = it->trLogRegime != 0;
            items.erase(it);
            renewHeader();
            if (logged && FLogRegime != 0) {
                AddPairToLog(aptName, QStringLiteral("DELETE"));
            }
            return;
        }
    }
}

// An unknown name gives a default point with an empty name and trSituation 0.
twTracePoint twTrace::GetPtFromName(const QString& aptName) const {
    for (const twTracePoint& p : items) {
        if (p.trName == aptName) {
            return p;
        }
    }
    return {};
}

// Only regime 1 gives text. trSituation -1 shows "X", 0 shows "_", and any other value shows the
// count. trTime in days times 86 400 000 gives milliseconds after midnight: 0.5 shows 12:00:00.
QString twTrace::TracePointToLogStr(int alRegime, const twTracePoint& aTrPt) const {
    if (alRegime != 1) {
        return {};
    }
    const QString situation = aTrPt.trSituation == -1  ? QStringLiteral("X")
                              : aTrPt.trSituation == 0 ? QStringLiteral("_")
                                                       : QString::number(aTrPt.trSituation);
    const QTime time = QTime(0, 0).addMSecs(static_cast<int>(aTrPt.trTime * 86400000.0));
    const QLocale locale = diagnostics::interfaceLocale();
    return QStringLiteral("wTrace> Pt(") + situation + QStringLiteral("): ") + aTrPt.trName +
           QLatin1Char('=') + aTrPt.trValue + QLatin1Char('(') +
           locale.toString(time, diagnostics::longTimeFormat(locale)) + QLatin1Char(')');
}

// With regime 1 and divider ";", two points give "wTrace> Pt(1): a=1(...);wTrace> Pt(1):
// b=2(...)".
QString twTrace::TracePointsToText(int alRegime, const QString& aDivider) const {
    QStringList texts;
    for (const twTracePoint& p : items) {
        texts.append(TracePointToLogStr(alRegime, p));
    }
    return texts.join(aDivider);
}

// A name that is empty after trimming forces regime 0. Any regime below 1 clears the name, so
// WriteToLog refuses later. Otherwise the file is truncated and starts with "wTrace_log=start";
// the call returns false if it cannot be opened.
bool twTrace::SetLogParams(int aLogRegime, const QString& ALogFileName, bool) {
    FLogFilename = ALogFileName.trimmed();
    FLogRegime = FLogFilename.isEmpty() ? 0 : aLogRegime;
    if (FLogRegime < 1) {
        FLogFilename.clear();
        return true;
    }
    return WriteToLog(QStringLiteral("wTrace_log=start"), true);
}

bool twTrace::AddPairToLog(const QString& apairName, const QString& apairValue) {
    if (!FEnabled || FLogRegime <= 0) {
        return false;
    }
    return WriteToLog(apairName + QLatin1Char('=') + apairValue, false);
}

// FRTL serialises writers. The file is opened and closed for each line, so no handle stays open
// between writes. Text is written in the local 8-bit encoding.
bool twTrace::WriteToLog(const QString& text, bool rewrite) {
    if (!FEnabled || FLogFilename.isEmpty()) {
        return false;
    }
    std::lock_guard lock(FRTL);
    QFile file(FLogFilename);
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text |
                                     (rewrite ? QIODevice::Truncate : QIODevice::Append);
    if (!file.open(mode)) {
        return false;
    }
    QString line = text;
    if (FLogRegime > 0) {
        line = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy hh:mm:ss.zzz")) +
               QStringLiteral(" - ") + text;
    }
    return file.write((line + QLatin1Char('\n')).toLocal8Bit()) >= 0;
}

// The file's existence is checked only now. Each item gets imIndex 0.
bool twTrace::AddAttachmentItem(const QString& aFileName, const QString& ASendname) {
    if (!QFile::exists(aFileName)) {
        return false;
    }
    attachments_.push_back({0, aFileName, ASendname});
    renewHeader();
    return true;
}

// The report is always written when enabled. fin_exFlag stops a hook that reports again from
// running the hooks again. exProc runs before exEvent, and anything either throws is swallowed, so
// the flag is always cleared.
std::string twTrace::ReportException(const QString& className, const QString& message) {
    if (!FEnabled) {
        return {};
    }
    const std::string path = WriteExceptionReport(className, message);
    if (!fin_exFlag) {
        fin_exFlag = true;
        const QStringList summary{
            QStringLiteral("class=") + className, QStringLiteral("message=") + message,
            QStringLiteral("subject=") + bugReportName_,
            QStringLiteral("points=") + TracePointsToText(1, QStringLiteral(";")),
            QStringLiteral("hidden=0")};
        try {
            if (exProc) {
                exProc(this);
            }
            if (exEvent) {
                exEvent(this, summary);
            }
        } catch (...) {
            // A hook that fails must not turn one report into another.
        }
        fin_exFlag = false;
    }
    return path;
}

twTrace* Trace() {
    return g_trace.get();
}

// A second call returns the existing trace unchanged.
twTrace& InitTrace() {
    if (!g_trace) {
        g_trace = std::make_unique<twTrace>();
    }
    return *g_trace;
}

// After this, Trace() returns null.
void FreeTrace() {
    g_trace.reset();
}

}  // namespace tidora::telemetry
