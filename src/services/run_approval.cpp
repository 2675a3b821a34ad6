#include "services/run_approval.h"

#include <vector>

namespace tidora::services {
namespace {

std::string approvalKey(const QString& runKey) {
    const bool wow = runKey.contains(QStringLiteral("Wow6432Node"), Qt::CaseInsensitive);
    return std::string(
               "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\") +
           (wow ? "Run32" : "Run");
}

}  // namespace

int32_t GetApprovedState(const platform::Machine& machine, platform::RegRoot root,
                         const QString& runKey, const QString& name) {
    const auto value = machine.value(root, approvalKey(runKey), name.toStdString());
    if (!value || value->data.empty()) {
        return -1;
    }
    return value->data[0] == 2 ? 1 : 0;
}

int32_t SetApprovedState(platform::Machine& machine, platform::RegRoot root, const QString& runKey,
                         const QString& name, bool on, QString* error) {
    const std::string key = approvalKey(runKey);
    if (const platform::OpResult created = machine.createKey(root, key); !created) {
        *error = QString::fromStdString(created.error());
        return -1;
    }
    std::vector<uint8_t> data(12, 0);
    data[0] = on ? 2 : 3;
    if (!on) {
        data[9] = 0x4E;
        data[10] = 0xCF;
        data[11] = 0x01;
    }
    const platform::OpResult written =
        machine.setValue(root, key, platform::RegValue::fromBinary(name.toStdString(), data));
    if (!written) {
        *error = QString::fromStdString(written.error());
        return -100;
    }
    return 0;
}

}  // namespace tidora::services
