// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/app_environment.h"

#include <QCoreApplication>

#include <stdexcept>

#include "diagnostics/app_log.h"
#include "frame/user_data_folder.h"
#include "platform/host_files.h"

namespace tidora::frame {
namespace {

// This is the one environment appCreateWithParams makes and appFreeEnvironment deletes.
// AppEnvironment returns it, or null outside that span.
TwAppEnvironment* gEnvironment = nullptr;

// Used for hutWbtzBpg when the parameters leave it empty.
constexpr const char* kDefaultKeyWord = "K3917";

// Uppercases ASCII letters only; every other byte, including those of UTF-8 sequences, passes
// through unchanged.
std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        }
    }
    return text;
}

// "UNINSTALL" or "INSTALL" at the start of the word or after one switch character ("/", "-").
bool startsWithWord(const std::string& upperText, const std::string& word) {
    // rfind at position 0 tests for a prefix, and find returning 1 allows one leading character of
    // any kind. For example, "/INSTALL" and "-UNINSTALL" both match.
    return upperText.rfind(word, 0) == 0 || upperText.find(word) == 1;
}

std::string folderOf(const std::string& path) {
    // The folder keeps its trailing slash so a file name can be appended directly. For example,
    // /opt/app/prog gives /opt/app/, and a path without a slash gives an empty folder.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Fills in the program's fixed parameters. Fields left empty here, such as iniFileName and
// CaptionLeftPart, get defaults in the constructor.
TwAppEnvironParams tidoraAppParams() {
    TwAppEnvironParams p;
    p.guIDStr = "6F1C2B7E-3A94-4D0B-9E52-8C1D7A4F0E63";
    p.Id = 20;
    p.Caption = "Tidora";
    p.winSendRStr = "Double";
    p.hutWbtzBpg = "QOLVE";
    p.iniShift = 6;
    p.mpIdentStr = "TIDORA2";
    p.wndClassNames = "ROVODIDovu";
    p.ShortName = "Tidora";
    p.winAutoHookFlag = true;
    p.runAppName = "tidora";
    p.PublisherStr = "Tidora team";
    p.CopyRightStr = "Copyright (c) 2026 " + p.PublisherStr;
    return p;
}

RunRegime regimeFromCommandLine(const std::vector<std::string>& arguments) {
    // No arguments, or an empty first one, mean a normal start. Only the first argument is ever
    // examined.
    if (arguments.empty() || arguments.front().empty()) {
        return RunRegime::Normal;
    }
    const std::string& first = arguments.front();
    if (first.find('.') != std::string::npos) {
        return RunRegime::Normal;  // a file name, such as an uninstaller's own
    }
    const std::string u = upper(first);
    // For example, "-uninstall" becomes "-UNINSTALL", where the word starts at index 1, so the
    // start is an uninstall.
    if (startsWithWord(u, "UNINSTALL")) {
        return RunRegime::Uninstall;
    }
    return startsWithWord(u, "INSTALL") ? RunRegime::Install : RunRegime::Normal;
}

TwAppEnvironment::TwAppEnvironment(const TwAppEnvironParams& App_Params, platform::Machine& machine,
                                   std::string programPath,
                                   const std::vector<std::string>& arguments) {
    // The timer starts first, so GetDeltaTime measures from the moment of construction.
    timer_.start();
    // The Id must be positive. appCreateWithParams rejects only 0, so a negative Id is caught
    // here.
    if (App_Params.Id <= 0) {
        throw std::logic_error("TwAppEnvironment.Create - not define AppParams fields!");
    }
    FAppFileName = kAppFileName;
    FFullAppName = std::move(programPath);
    FAppPath = folderOf(FFullAppName);

    FParams = App_Params;
    if (FParams.Name.empty()) {
        FParams.Name = FParams.ShortName;
    }
    if (FParams.iniFileName.empty()) {
        FParams.iniFileName = FAppFileName + ".ini";
    }
    if (FParams.hutWbtzBpg.empty()) {
        FParams.hutWbtzBpg = kDefaultKeyWord;
    }
    // An iniShift outside 1 to 99 falls back to 5; for example, both 0 and 120 become 5.
    if (FParams.iniShift < 1 || FParams.iniShift > 99) {
        FParams.iniShift = 5;
    }
    if (FParams.winSendRegime <= 0) {
        FParams.winSendRegime = 4;
    }

    diagnostics::TAppLoggingItems& log = diagnostics::InitAppLog("DefD");
    log.OnSetData = nullptr;
    log.OnSetJoint = nullptr;
    ServiceInfo_ = std::make_unique<TFMServiceClass>(machine, FFullAppName, FAppFileName);

    // Without an explicit left part, the caption is cut at its first " - " and the version is
    // appended. For example, "App - Tools" with version 2.1 gives "App 2.1".
    if (FParams.CaptionLeftPart.empty()) {
        const size_t dash = FParams.Caption.find(" - ");
        FParams.CaptionLeftPart =
            dash == std::string::npos ? FParams.Caption : FParams.Caption.substr(0, dash);
        const std::string version = ServiceInfo_->GetAppVersionString(FParams.versionVisPrecision);
        if (!version.empty()) {
            FParams.CaptionLeftPart += " " + version;
        }
    }
    log.SetDescInformation(
        QString::fromStdString(ServiceInfo_->appVersionAbb() + "," + ServiceInfo_->DevInfoDesc()));

    // The user folder is created, resolved to a local path, and stripped of trailing slashes. It
    // then gets exactly one slash for IniLocalPath to append to.
    FUserPath = userDataFolder(machine);
    if (!FUserPath.empty()) {
        machine.createFolder(FUserPath);  // a failure shows later as a store without a file
        FUserLocalPath = machine.localPath(FUserPath).value_or(std::string());
        // The size bound keeps a root "/" from being emptied.
        while (FUserLocalPath.size() > 1 && FUserLocalPath.back() == '/') {
            FUserLocalPath.pop_back();
        }
        // Every store writes into this folder; a link in its place would have them write
        // wherever it leads, so it is moved aside for a folder of our own.
        if (!FUserLocalPath.empty()) {
            platform::ensureRealFolder(FUserLocalPath);
            FUserLocalPath += '/';
        }
    }
    // VerifyRepetition throws if a messenger already exists, so the check can run only once per
    // environment.
    if (FParams.winHomeRVerifyFlag) {
        VerifyRepetition(FParams.winSendRStr, FParams.winSendRegime);
    }
    if (FParams.winAutoHookFlag) {
        hook_.InitMsgHook();
    }
    Ini_ = std::make_unique<TwiniSettings>();
    // The settings file is read in the machine's ANSI code page. With no user folder, IniLocalPath
    // is empty.
    Ini_->SetCodePage(machine.ansiCodePage());
    Ini_->SetParams(IniLocalPath(), FParams.hutWbtzBpg, FParams.iniShift);

    // The regime is set directly here, so construction writes no rg joint. SetRegime writes one
    // later, but only on a change.
    FRegime = regimeFromCommandLine(arguments);
}

TwAppEnvironment::~TwAppEnvironment() {
    // Settings, hook and messenger are released first, and the log is freed last.
    Ini_.reset();
    hook_.Clear();
    InstAppMsgr_.reset();
    diagnostics::FreeAppLog();
}

std::string TwAppEnvironment::IniLocalPath() const {
    return FUserLocalPath.empty() ? std::string() : FUserLocalPath + FParams.iniFileName;
}

void TwAppEnvironment::SetRegime(RunRegime value) {
    if (value != FRegime) {
        FRegime = value;
        SetJoint("rg", QString::number(static_cast<int32_t>(value)));
    }
}

void TwAppEnvironment::SetAutoRunFlag(bool value) {
    FAutoRunFlag = value;
    SetJoint("Auto", value ? "1" : "0");
}

// A description of the form key=value is split at its first '='. Otherwise, or when '=' comes
// first or last, the whole text is logged under the label LA. For example, "SecondStart=abc" logs
// abc under SecondStart.
void TwAppEnvironment::setLog(const QString& aActionAndLabelDesc, int aLvl, double aValue) {
    diagnostics::TAppLoggingItems* log = diagnostics::AppLog();
    if (!log) {
        return;
    }
    const qsizetype equals = aActionAndLabelDesc.indexOf('=');
    if (equals > 0 && equals < aActionAndLabelDesc.size() - 1) {
        log->PDataEx("Logs", aActionAndLabelDesc.left(equals), aActionAndLabelDesc.mid(equals + 1),
                     aLvl, aValue);
    } else {
        log->PDataEx("Logs", "LA", aActionAndLabelDesc, aLvl, aValue);
    }
}

void TwAppEnvironment::SetJoint(const QString& aJntName, const QString& aJntdata) {
    if (diagnostics::TAppLoggingItems* log = diagnostics::AppLog()) {
        log->SetJoint(aJntName, aJntdata);
    }
}

void TwAppEnvironment::ClearJoint(const QString& aJntName) {
    if (diagnostics::TAppLoggingItems* log = diagnostics::AppLog()) {
        log->DeleteJoint(aJntName);
    }
}

bool TwAppEnvironment::VerifyRepetition(const std::string& ASendStr, int sendRegimeSign) {
    if (InstAppMsgr_) {
        throw std::logic_error(
            "TwAppEnvironment.VerifyRepetition - MFHandling is Assigned - not correct!");
    }
    // An empty text falls back to winSendRStr.
    const std::string text = ASendStr.empty() ? FParams.winSendRStr : ASendStr;
    InstAppMsgr_ = std::make_unique<TMDataHandling>(QString::fromStdString(FUserLocalPath),
                                                    QString::fromStdString(FParams.mpIdentStr));
    // The first instance listens for later starts. A later instance sends its sign and text once
    // the channel is initialized. The result is true only for the first instance.
    if (InstAppMsgr_->FirstFlag()) {
        InstAppMsgr_->onReceived = [this](int sign, const QString& received) {
            onSecondInstance(sign, received);
        };
    } else if (InstAppMsgr_->InitFlag() && !text.empty()) {
        InstAppMsgr_->SendDataStr(sendRegimeSign, QString::fromStdString(text));
    }
    return InstAppMsgr_->FirstFlag();
}

// A later start handed over its sign and text: it goes through the message hook as message 1110,
// so the controller's handlers see it as they see every message of the program's range. Until
// the main window exists to come to the front, it is logged.
void TwAppEnvironment::onSecondInstance(int regimeSign, const QString& text) {
    setLog("SecondStart=" + text, 0, regimeSign);
    if (QCoreApplication::instance()) {
        TMessage message;
        message.Msg = TMDataHandling::kMessageID;
        // The posted message carries the messenger's own Regime and RParam, not this call's
        // arguments.
        message.WParam = InstAppMsgr_->Regime();
        message.LParam = InstAppMsgr_->RParam();
        QCoreApplication::postEvent(QCoreApplication::instance(), new MessageEvent(message));
    }
}

void TwAppEnvironment::SetMessEvent(TAppMsgEvent App_Event, TWinMessageEvent Wind_Event) {
    // An empty handler leaves the current one in place, so either handler can be set alone.
    if (App_Event) {
        hook_.appEvent = std::move(App_Event);
    }
    if (Wind_Event) {
        hook_.windowEvent = std::move(Wind_Event);
    }
}

// The user category number goes under its own key, so the user name stays readable.
void TwAppEnvironment::SaveServiceInfoToIni(int) {
    if (!ServiceInfo_ || !Ini_) {
        return;
    }
    Ini_->WriteString("Info", "USER", ServiceInfo_->UserName());
    Ini_->WriteString("Info", "USER_CAT", ServiceInfo_->UserCategoryAbb());
    Ini_->WriteString("Info", "USER_CAT_NUM", std::to_string(ServiceInfo_->UserCatType()));
}

double TwAppEnvironment::GetDeltaTime() const {
    // Elapsed milliseconds become a fraction of a day; for example, 43,200,000 ms gives 0.5.
    return static_cast<double>(timer_.elapsed()) / 1000.0 / 86400.0;
}

std::string TwAppEnvironment::GetGlobalDataStr(const std::string& Index) const {
    // An empty index reads as empty, and SetGlobalDataStr does not store one.
    if (Index.empty()) {
        return {};
    }
    const auto it = GlobalData.find(Index);
    return it == GlobalData.end() ? std::string() : it->second;
}

void TwAppEnvironment::SetGlobalDataStr(const std::string& Index, const std::string& Value) {
    if (!Index.empty()) {
        GlobalData[Index] = Value;
    }
}

TwAppEnvironment& appCreateWithParams(TwAppEnvironParams& appParams, platform::Machine& machine,
                                      std::string programPath,
                                      const std::vector<std::string>& arguments) {
    // A second creation throws instead of replacing the instance.
    if (gEnvironment) {
        throw std::logic_error("appCreateWithParams - repeat Create Singleton!");
    }
    if (appParams.Id == 0) {
        throw std::logic_error("appCreateWithParams - not fiill appParams - Id=0!");
    }
    gEnvironment = new TwAppEnvironment(appParams, machine, std::move(programPath), arguments);
    // The caller's parameters are handed back with the defaults the constructor filled in.
    appParams = gEnvironment->Params();
    return *gEnvironment;
}

void appFreeEnvironment() {
    // Resetting to null means a second call deletes null, which does nothing.
    delete gEnvironment;
    gEnvironment = nullptr;
}

TwAppEnvironment* AppEnvironment() {
    return gEnvironment;
}

}  // namespace tidora::frame
