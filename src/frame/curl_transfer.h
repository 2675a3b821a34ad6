// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <string>

namespace tidora::frame {

// How one request goes out. Certificates are always checked: against the system's store, or
// against the bundle named by TIDORA_CA_FILE when that is set (a private server, the tests' own).
struct TransferOptions {
    std::string userAgent;
    long timeoutMs = 0;         // the whole transfer; 0 keeps the library's default
    long connectTimeoutMs = 0;  // 0 keeps the library's default
    bool httpsOnly = true;      // plain "http" addresses are refused before anything is sent
    // Set from another thread to end the transfer early.
    const std::atomic<bool>* cancel = nullptr;
};

struct TransferResult {
    bool ok = false;  // a 2xx answer arrived
    long status = 0;  // the HTTP status, 0 when none arrived
    std::string body;
    std::string errorName;  // kind of failure, empty on success
    std::string error;      // a sentence a user can read, empty on success
};

TransferResult HttpGet(const std::string& url, const TransferOptions& options);
TransferResult HttpPost(const std::string& url, const std::string& contentType,
                        const std::string& body, const TransferOptions& options);

// Starts the network library once per process; every transfer calls it first.
void InitNetworkLibrary();

// The bundle named by TIDORA_CA_FILE, empty when unset.
std::string TrustedCaFile();

// Whether the address is an absolute "https://" address with a host.
bool IsHttpsUrl(const std::string& url);

}  // namespace tidora::frame
