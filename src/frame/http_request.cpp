// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/http_request.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>

#include "frame/curl_transfer.h"

namespace tidora::frame {

namespace {

// Each slot owns at most one request thread. Replacing or resetting a slot destroys the old
// object, which stops and joins its thread.
constexpr int kSlotCount = 4;
std::array<std::unique_ptr<TreqHttpsThread>, kSlotCount> g_slots;

}  // namespace

void ClearReqRecord(TreqHttpsRecord& aReq) {
    aReq = TreqHttpsRecord();
}

TreqHttpsThread::TreqHttpsThread(const TreqHttpsRecord& aReq, TREsponceHttpsProc aRespProc)
    : t_Req(aReq),
      t_RespProc(std::move(aRespProc)),
      mainThreadContext_(QCoreApplication::instance()) {
    // The thread starts in the constructor body, after the member initializers, so Execute sees
    // the stored request and callback.
    thread_ = std::thread([this] { Execute(); });
}

TreqHttpsThread::~TreqHttpsThread() {
    // Destruction blocks until Execute returns. The same flag is polled by the transfer's progress
    // callback, so a running transfer aborts instead of running to its timeout.
    Terminate();
    WaitFor();
}

void TreqHttpsThread::Terminate() {
    {
        // The flag is set under the mutex so that a pause checking it cannot miss the wakeup
        // between its check and its sleep.
        std::lock_guard lock(mutex_);
        terminated_->store(true);
    }
    wake_.notify_all();
}

void TreqHttpsThread::WaitFor() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

// False when told to terminate meanwhile.
bool TreqHttpsThread::pause(int32_t ms) {
    std::unique_lock lock(mutex_);
    // wait_for with a predicate returns true when the flag became set, and false when the full
    // delay passed.
    return !wake_.wait_for(lock, std::chrono::milliseconds(ms),
                           [this] { return terminated_->load(); });
}

void TreqHttpsThread::Execute() {
    TrespHttpsRecord resp;
    if (t_Req.beforeTimeout > 0 && !pause(t_Req.beforeTimeout)) {
        return;
    }
    TransferOptions options;
    options.userAgent = t_Req.rUserAgent.toStdString();
    // Zero or negative values keep the library's default.
    options.timeoutMs = t_Req.rTimeout > 0 ? t_Req.rTimeout : 0;
    options.connectTimeoutMs = t_Req.rConnectTimeout > 0 ? t_Req.rConnectTimeout : 0;
    // Only "https", in any letter case, restricts the transfer. Any other protocol text allows
    // plain http too.
    options.httpsOnly = t_Req.rProtocol.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // The transfer polls the same flag that Terminate sets, so stopping the thread cancels the
    // request in flight.
    options.cancel = terminated_.get();
    const TransferResult result = HttpGet(t_Req.rURL.toStdString(), options);
    if (result.ok) {
        resp.aStr = QString::fromUtf8(result.body);
        resp.aState = 0;
    } else {
        resp.aErrorname = QString::fromStdString(result.errorName);
        resp.aErrorStr = QString::fromStdString(result.error);
        resp.aState = -1;
    }
    // A stopped request, a missing callback or no application object ends here without delivery.
    if (terminated_->load() || !t_RespProc || !mainThreadContext_) {
        return;
    }
    // Both this delivery and Terminate run on the main thread, so a request stopped before its
    // answer is handed over never calls back.
    QMetaObject::invokeMethod(
        mainThreadContext_,
        [terminated = terminated_, proc = t_RespProc, req = t_Req, resp] {
            if (!terminated->load()) {
                proc(req, resp);
            }
        },
        Qt::QueuedConnection);
}

// An out-of-range index starts nothing. Otherwise the slot's previous request is stopped, blocking
// until its thread ends, before the new one starts.
bool StartReqSlot(int index, const TreqHttpsRecord& aReq, TREsponceHttpsProc aRespProc) {
    if (index < 0 || index >= kSlotCount) {
        return false;
    }
    StopReqSlot(index);
    g_slots[index] = std::make_unique<TreqHttpsThread>(aReq, std::move(aRespProc));
    return true;
}

void StopReqSlot(int index) {
    if (index < 0 || index >= kSlotCount) {
        return;
    }
    g_slots[index].reset();
}

void StopAllReqSlots() {
    // The slots are stopped one after another, each waiting for its thread to finish.
    for (int i = 0; i < kSlotCount; ++i) {
        StopReqSlot(i);
    }
}

}  // namespace tidora::frame
