// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/curl_transfer.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace tidora::frame {

namespace {

// These owners free the easy handle and the header list on every return path of perform, early
// failures included.
struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// This is the libcurl write callback. It appends each chunk to the string set as WRITEDATA.
// Returning fewer bytes than size * count would make libcurl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which perform reports as
// ERequestCancelled. A null cancel pointer never aborts.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

TransferResult failure(std::string name, std::string message) {
    TransferResult r;
    r.errorName = std::move(name);
    r.error = std::move(message);
    return r;
}

// postType and postBody are both null for a GET and both set for a POST. postBody is dereferenced
// only when postType is set.
TransferResult perform(const std::string& url, const TransferOptions& options,
                       const std::string* postType, const std::string* postBody) {
    // The check runs before the library is started, so a refused address causes no network
    // activity.
    if (options.httpsOnly && !IsHttpsUrl(url)) {
        return failure("EHttpsRequired", "only https addresses are fetched: " + url);
    }
    InitNetworkLibrary();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        return failure("ENetworkInit", "the network library could not start");
    }
    CURL* c = curl.get();
    TransferResult result;
    // libcurl writes its detailed message here during curl_easy_perform. The buffer lives until
    // this function returns, which covers that call.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, options.httpsOnly ? "https" : "http,https");
    // Redirects are not followed, so a 3xx answer ends below as EHttpStatus.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // When the variable is unset, no CAINFO is set and the library's default store is used.
    const std::string caFile = TrustedCaFile();
    if (!caFile.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
    }
    if (!options.userAgent.empty()) {
        curl_easy_setopt(c, CURLOPT_USERAGENT, options.userAgent.c_str());
    }
    // Zero or negative timeouts leave the option unset.
    if (options.timeoutMs > 0) {
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    }
    if (options.connectTimeoutMs > 0) {
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    }
    std::unique_ptr<curl_slist, ListDeleter> headers;
    if (postType) {
        const std::string contentType = "Content-Type: " + *postType;
        // curl_slist_append returns null when it cannot allocate.
        headers.reset(curl_slist_append(nullptr, contentType.c_str()));
        if (!headers) {
            return failure("ENetworkInit", "out of memory");
        }
        // CURLOPT_POSTFIELDS keeps the pointer rather than copying, so the caller's body must stay
        // alive until curl_easy_perform returns. The explicit size lets the body hold zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    }
    if (headers) {
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, options.cancel);
    // libcurl calls the progress callback only while NOPROGRESS is off. Without this line the
    // cancel flag would never be polled.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(c);
    // The status is read before the result is checked, so a failed result can still carry a status
    // that arrived.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    if (code != CURLE_OK) {
        result.body.clear();
        result.errorName = code == CURLE_ABORTED_BY_CALLBACK ? "ERequestCancelled" : "ENetwork";
        // The detailed buffer text is preferred, with the generic text for the code as the
        // fallback.
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
        return result;
    }
    // For example, a 404 clears the body and gives "the server answered 404".
    if (result.status < 200 || result.status > 299) {
        result.body.clear();
        result.errorName = "EHttpStatus";
        result.error = "the server answered " + std::to_string(result.status);
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace

TransferResult HttpGet(const std::string& url, const TransferOptions& options) {
    return perform(url, options, nullptr, nullptr);
}

TransferResult HttpPost(const std::string& url, const std::string& contentType,
                        const std::string& body, const TransferOptions& options) {
    return perform(url, options, &contentType, &body);
}

void InitNetworkLibrary() {
    static std::once_flag once;
    // call_once runs the global init exactly once, even when several request threads start
    // transfers at the same moment.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string TrustedCaFile() {
    const char* value = std::getenv("TIDORA_CA_FILE");
    return value ? value : "";
}

bool IsHttpsUrl(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) {
        return false;
    }
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) {
            return false;
        }
    }
    const char first = url[scheme.size()];
    return first != '/' && first != '?' && first != '#';
}

}  // namespace tidora::frame
