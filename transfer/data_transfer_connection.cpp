// Connecting over a serial line, a modem or TCP, and disconnecting.
#include "transfer/data_transfer.h"
#include "transfer/data_transfer_private.h"

#include <algorithm>

#include "base/text.h"
#include "base/wait.h"

// ---- Connection ------------------------------------------------------------

void TDataTransfer::SendModemText(const std::string& text) {
    for (char c : text) {
        if (Comm && Comm->Active()) Comm->Write(&c, 1, Timings.SendStallMs);
        Delay(Timings.ModemCharPauseMs);
    }
}

void TDataTransfer::Connect() {
    const char* const kNoSign = "Can not connect to Sign...";
    idle_ = false;
    if (Local) {
        connected_ = true;
        idle_ = true;
        return;
    }
    if (Comm && Comm->Active()) Comm->Close();
    connected_ = false;
    linkLost_ = false;
    errorFlag_ = false;
    // A Cancel belongs to the work it was given in: one left from an
    // earlier work neither stops this connection nor is told as its end.
    CommandCancel = false;
    PackageSize = kConnectingPackageSize;
    int32_t portNumber = Comm ? Comm->GetComNumber() : 0;
    // A serial port that could not be opened is said in the connect window
    // and, with its reason, in a box (as a sign that cannot be reached is);
    // told now, the end of the work does not tell it again.
    const auto portNotOpened = [this, portNumber](const std::exception& reason) {
        const std::string told = Format("COM %d Open error...", portNumber);
        ui_->ShowConnectInfo(told, this);
        ui_->CloseConnectInfo();
        ui_->Execute(told + "\n" + reason.what(), "ERROR", 0);
        // A line held by another program is said with who holds it.
        const std::string why = reason.what();
        SetError(why.find("\" is in use by ") != std::string::npos ? why : std::string("open port error"));
        errorTextShown_ = true;
        serialRoute_ = SerialRoute::None;
        idle_ = true;
    };
    auto lineSize = [this]() { return std::min<int32_t>((Comm ? Comm->GetBaudRate() : 0) / 80, 1024); };

    if (UseModem) {
        const char* const kNoModem = "can not get responds from modem, please check modem connection...";
        ui_->ShowConnectInfo(" Waiting to connect... ", this);
        serialRoute_ = SerialRoute::ModemReply;
        modemReply_.clear();
        try {
            if (!Comm) throw EFOpenError("no port");
            Comm->SetBufferSizes(65000, 65000);
            Comm->Open();
        } catch (const std::exception& e) {
            portNotOpened(e);
            return;
        }
        ui_->ShowConnectInfo(" Initializing modem... ", this);
        auto modemOk = [this]() {
            return modemReply_.find("OK") != std::string::npos || modemReply_.find("ok") != std::string::npos;
        };
        Comm->WriteString("AT&F0\r");
        Delay(Timings.ModemInitWaitMs);
        if (!modemOk()) {
            modemReply_.clear();
            Comm->WriteString("ATQ0E0V1&D2S12=50\r");
            Delay(Timings.ModemInitWaitMs);
        }
        if (!modemOk()) {
            SetError(kNoModem);
            ui_->ShowConnectInfo(kNoModem, this);
            ui_->CloseConnectInfo();
            connected_ = false;
            idle_ = true;
            return;
        }
        ui_->ShowConnectInfo(" Dialing " + Tel + " ... ", this);
        modemReply_.clear();
        Comm->WriteString("ATDT" + Tel + "\r");
        uint64_t start = TickCountMs();
        auto dialled = [this]() {
            return modemReply_.find("CONNECT") != std::string::npos || modemReply_.find("connect") != std::string::npos;
        };
        while (!dialled() && !CommandCancel && TickCountMs() - start <= Timings.ModemDialMs) Pump();
        if (!dialled()) {
            // The operator's Cancel stays a cancel ("User Canceled...").
            if (!CommandCancel) {
                SetError(kNoModem);
                ui_->ShowConnectInfo(kNoModem, this);
            }
            ui_->CloseConnectInfo();
            connected_ = false;
            idle_ = true;
            return;
        }
        connected_ = true;
        ui_->ShowConnectInfo("Connected!!!", this);
        Delay(Timings.ModemConnectedPauseMs);
        PackageSize = lineSize();
        ui_->CloseConnectInfo();
    } else if (!UseInternet) {
        serialRoute_ = SerialRoute::Receiver;
        try {
            if (!Comm) throw EFOpenError("no port");
            Comm->Open();
        } catch (const std::exception& e) {
            portNotOpened(e);
            return;
        }
        Comm->PurgeRx();
        Comm->PurgeTx();
        PackageSize = lineSize();
        connected_ = true;
        SendModemText("ATQ0E0V1\r");
    } else {
        PackageSize = kTransferMaxPackageSize;
        server_.Close();
        bool started = client_.Open(targetIP_, tcpPort_);
        ui_->ShowConnectInfo(" Waiting to connect... ", this);
        uint64_t start = TickCountMs();
        // A refused or unreachable connection closes the socket: no point
        // in waiting out the rest of the time.
        while (started && client_.Opened() && !CommandCancel && TickCountMs() - start <= Timings.TcpConnectMs) {
            if (client_.CheckConnected()) break;
            Pump();
        }
        if (client_.Active() && !CommandCancel) {
            connected_ = true;
        } else {
            client_.Close();
            connected_ = false;
            ui_->CloseConnectInfo();
            // The operator's Cancel is told as a cancel, as during the
            // wake-up: the sign was not found unreachable.
            const char* const told = CommandCancel ? kUserCanceled : kNoSign;
            SetError(told);
            ui_->Execute(told, EndCaption(), 0);
            // Told now: the end of the work does not tell it again.
            errorTextShown_ = true;
            idle_ = true;
            return;
        }
    }

    // Opening the link: wake the sign.
    serialRoute_ = SerialRoute::Receiver;
    if (!WakeUp()) {
        if (Comm) Comm->Close();
        serialRoute_ = SerialRoute::None;
        if (UsesTcpClient()) client_.Close();
        connected_ = false;
        idle_ = true;
        ui_->CloseConnectInfo();
        if (!errorText_.empty() && !errorTextShown_) {
            // A cancel during the wake-up is told as the cancel it is.
            ui_->Execute(errorText_, EndCaption(), 0);
            // Told now: the end of the work does not tell it again.
            errorTextShown_ = true;
        }
        return;
    }
    bool lan = UseInternet && !UseModem;
    if (KeepLanAckSetting && lan) {
        const uint8_t ack[2] = {kCtlSignInfo, static_cast<uint8_t>(InternetAck ? 1 : 0)};
        SendControlMessage(ack, 2);
    } else {
        InternetAck = true;
    }
    if (InternetAck) {
        const uint8_t all[2] = {kCtlAckAll, 1};
        SendControlMessage(all, 2);
    }
    ui_->CloseConnectInfo();
    idle_ = true;
    if (linkLost_) {
        // The sign closed the link as it woke: no connection, and the
        // operator is told as for a sign that cannot be reached.
        client_.Close();
        serialRoute_ = SerialRoute::None;
        connected_ = false;
        ui_->Execute(kNoSign, "ERROR", 0);
        SetError(kNoSign);
        errorTextShown_ = true;
    }
}

void TDataTransfer::Disconnect() {
    if (UseModem && connected_) {
        Delay(Timings.ModemHangupPauseMs);
        SendModemText("+++");
        Delay(Timings.ModemHangupPauseMs);
        SendModemText("ATH\r");
    }
    if (Comm) Comm->Close();
    serialRoute_ = SerialRoute::None;
    if (UseInternet) {
        server_.Close();
        client_.Close();
    }
    connected_ = false;
    // The send buffer's file belongs to this connection's sends: a program
    // that keeps its engine leaves no "~snd" file in its folder.
    ReleaseSendBuffer();
}
