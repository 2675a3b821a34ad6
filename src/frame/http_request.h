// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tidora::frame {

// One GET request, as the caller fills it.
struct TreqHttpsRecord {
    int32_t objNum = 0;
    int32_t rType = 0;
    QString rUserAgent;
    QString rProtocol = QStringLiteral("https");  // "https": TLS only; anything else allows http
    QString rURL;
    int32_t rTimeout = 0;         // ms, 0 the default
    int32_t rConnectTimeout = 0;  // ms, 0 the default
    int32_t rRepeatInterval = 0;
    int32_t rMaxRetries = 0;
    int32_t beforeTimeout = 0;  // ms to wait before the request
    std::array<QString, 2> CustHeadernames;
    std::array<QString, 2> CustHeaderValues;
};

struct TrespHttpsRecord {
    QString aStr;
    int32_t aState = -111;  // -111 before the request, 0 success, -1 failure
    QString aErrorStr;
    QString aErrorname;
    int32_t aErrorCode = 0;
    int32_t aIDLastError = 0;
};

using TREsponceHttpsProc =
    std::function<void(const TreqHttpsRecord& aReq, const TrespHttpsRecord& aResp)>;

void ClearReqRecord(TreqHttpsRecord& aReq);

// One request on a thread of its own. The answer reaches the callback on the main thread, unless
// the request was told to terminate before the callback ran.
class TreqHttpsThread {
public:
    // Starts at once; needs a running Qt main thread to deliver the answer.
    TreqHttpsThread(const TreqHttpsRecord& aReq, TREsponceHttpsProc aRespProc);
    // Terminates and waits.
    ~TreqHttpsThread();
    TreqHttpsThread(const TreqHttpsThread&) = delete;
    TreqHttpsThread& operator=(const TreqHttpsThread&) = delete;

    void Terminate();
    void WaitFor();

private:
    void Execute();
    bool pause(int32_t ms);

    TreqHttpsRecord t_Req;
    TREsponceHttpsProc t_RespProc;
    // Shared with the queued delivery, which may run after this object is gone.
    std::shared_ptr<std::atomic<bool>> terminated_ = std::make_shared<std::atomic<bool>>(false);
    std::mutex mutex_;
    std::condition_variable wake_;
    QObject* mainThreadContext_;  // the application, which outlives every request
    std::thread thread_;
};

// The four request slots (0 to 3). Main thread only.
bool StartReqSlot(int index, const TreqHttpsRecord& aReq, TREsponceHttpsProc aRespProc);
void StopReqSlot(int index);
// Stops every slot, as at the program's end.
void StopAllReqSlots();

}  // namespace tidora::frame
