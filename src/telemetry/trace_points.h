// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tidora::telemetry {

// A named value that travels with every bug report.
struct twTracePoint {
    QString trName;
    QString trValue;
    double trTime = 0;  // days since the trace was created, at the last change
    int trLogRegime = 0;
    int trSituation = 0;  // times set; -1 while being deleted
};

struct twAddAttachmentItem {
    int imIndex = 0;
    QString imFilename;
    QString imSendFilename;
};

// The program's trace points, the extra files every report carries and the optional text log of
// point changes. Every change renews the header the crash handler writes into a report. Points
// and attachments are changed on the main thread only.
class twTrace {
public:
    // The report summary: class=, message=, subject=, points=, hidden=0.
    using TwExceptEvent = std::function<void(twTrace* TraceObj, const QStringList& aData)>;

    twTrace();
    ~twTrace();
    twTrace(const twTrace&) = delete;
    twTrace& operator=(const twTrace&) = delete;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    // The mail subject of reports: version|user|date.
    const QString& BugReportName() const { return bugReportName_; }
    void SetBugReportName(const QString& name);
    bool SendRepeated() const { return Frepeated; }
    void SetSendRepeated(bool value) { Frepeated = value; }
    int RepeatInterval() const { return FRepeatInterval; }
    void SetRepeatInterval(int value) { FRepeatInterval = value; }
    const QString& LogFilename() const { return FLogFilename; }
    int LogRegime() const { return FLogRegime; }
    QString dValue;

    void SetPt(const QString& aptName, const QString& aValue, bool apLogFlag);
    void DeletePt(const QString& aptName);
    twTracePoint GetPtFromName(const QString& aptName) const;
    const std::vector<twTracePoint>& Points() const { return items; }
    QString TracePointToLogStr(int alRegime, const twTracePoint& aTrPt) const;
    QString TracePointsToText(int alRegime, const QString& aDivider) const;

    bool SetLogParams(int aLogRegime, const QString& ALogFileName, bool AClearFlag);
    bool AddPairToLog(const QString& apairName, const QString& apairValue);
    bool WriteToLog(const QString& text, bool rewrite);

    // False when the file does not exist.
    bool AddAttachmentItem(const QString& aFileName, const QString& ASendname);
    const std::vector<twAddAttachmentItem>& AttachmentItems() const { return attachments_; }

    // Called with the summary of every report written from ordinary code.
    TwExceptEvent exEvent;
    std::function<void(twTrace*)> exProc;
    // Writes the report of an exception caught in ordinary code and runs the hooks (not again
    // from inside them). Returns the report's path.
    std::string ReportException(const QString& className, const QString& message);

private:
    void renewHeader() const;
    double elapsedDays() const;

    double FHomeTime;
    bool Frepeated = false;
    int FRepeatInterval = 5;
    QString FLogFilename;
    bool FEnabled = true;
    bool fin_exFlag = false;
    int FLogRegime = 0;
    std::mutex FRTL;
    QString bugReportName_;
    std::vector<twTracePoint> items;
    std::vector<twAddAttachmentItem> attachments_;
};

// The process's trace, null before InitTrace and after FreeTrace.
twTrace* Trace();
twTrace& InitTrace();
void FreeTrace();

}  // namespace tidora::telemetry
