/*
 * Drives one link to a sign over a serial port, a TCP socket or a dial-up modem on the serial
 * port, chosen by useInternet, useModem and lineHeld. Connect opens the chosen link and logs
 * advice on failure, and Disconnect closes it. DialAndHold and HangUp keep a modem line up across
 * several Connect/Disconnect pairs. PollReceive, called from LinkWait and GetRx, handles incoming
 * bytes: while rxHandler_ is Modem they are parsed as modem answer lines, otherwise they go into
 * the ring that GetRx drains one byte at a time.
 */
#include "signlink/legacy_link.h"

#include <algorithm>
#include <cstdio>

#include "base/regular_file.h"
#include "base/text.h"
#include "base/wait.h"
#include "model/program_data.h"
#include "signlink/connect_status.h"
#include "base/report.h"
#include "signlink/transfer_log.h"

namespace {

// Largest read per poll; the stack buffers of the three read handlers have this size.
constexpr int kRxChunk = 2048;
// The only rates GetBaudRate reports and SetBaudRate accepts.
constexpr int32_t kKnownRates[] = {1200, 2400, 9600, 19200, 38400, 56000, 115200};

// Who holds a port that would not open, after the failure's text.
std::string HeldByText(const TComPort& port) {
    // Empty when the port names no holder, so the failure text then stands alone.
    return port.Holders().empty() ? std::string() : "\nThe port is in use by " + port.Holders() + ".";
}

void LogLines(std::initializer_list<const char*> lines) {
    for (const char* line : lines) WriteLogLine(line);
}

}  // namespace

// Defaults before any settings are applied: 9600 baud with hardware flow control on the port, and
// remote port 4000 for the socket.
TSend::TSend() {
    comPort.SetBaudRate(9600);
    comPort.SetHardwareFlow(true);
    socket.SetPort(4000);
}

TSend::~TSend() {
    // A held modem line is hung up while the port is still open, before both links close.
    if (lineHeld) HangUp();
    comPort.Close();
    socket.Close();
}

// --- settings ---

int32_t TSend::GetComPort() const {
    const std::string& name = comPort.Port();
    // Takes the two characters after "COM": "COM3" gives 3, "COM12" gives 12; a shorter name, or
    // digits that do not parse, give 0.
    if (name.size() < 4) return 0;
    return StrToIntDef(name.substr(3, 2), 0);
}

void TSend::SetComPort(int32_t n) { comPort.SetPort(Format("COM%d", n)); }

bool TSend::IsKnownBaudRate(int32_t rate) {
    return std::find(std::begin(kKnownRates), std::end(kKnownRates), rate) != std::end(kKnownRates);
}

// A port rate outside kKnownRates reads as 0.
int32_t TSend::GetBaudRate() const { return IsKnownBaudRate(comPort.BaudRate()) ? comPort.BaudRate() : 0; }

void TSend::SetBaudRate(int32_t rate) {
    // An unlisted rate, 0 included, is ignored and the port keeps its rate.
    if (IsKnownBaudRate(rate)) comPort.SetBaudRate(rate);
}

TLinkSettings TSend::GetLinkSettings() const {
    TLinkSettings s;
    s.internetIP = GetInternetIP();
    s.internetPort = GetInternetPort();
    s.baudRate = GetBaudRate();
    s.comPort = GetComPort();
    s.telephone = telephone;
    s.useInternet = useInternet;
    s.useModem = useModem;
    return s;
}

void TSend::SetLinkSettings(const TLinkSettings& s) {
    SetInternetIP(s.internetIP);
    SetInternetPort(s.internetPort);
    // A baud rate of 0 from GetLinkSettings therefore leaves the port's rate as it is.
    SetBaudRate(s.baudRate);
    SetComPort(s.comPort);
    telephone = s.telephone;
    useInternet = s.useInternet;
    useModem = s.useModem;
}

// --- waits and receiving ---

void TSend::LinkWait(uint32_t ms) {
    // Polls and pumps at least once even for 0 ms, so every wait also collects pending input.
    uint64_t deadline = TickCountMs() + ms;
    do {
        PollReceive();
        PumpMessages();
    } while (TickCountMs() < deadline);
}

void TSend::PollReceive() {
    // No new bytes are taken while PutRx is still copying into the ring.
    if (rxBusy) return;
    // The source is chosen in this order: the modem parser while rxHandler_ is Modem, then the
    // socket when useInternet is set, else the plain port.
    if (rxHandler_ == TRxHandler::Modem) {
        if (comPort.Connected()) OnModemRxChar(kRxChunk);
    } else if (useInternet) {
        if (socket.Opened()) OnSocketRead();
    } else if (comPort.Connected()) {
        OnComRxChar(kRxChunk);
    }
}

void TSend::OnComRxChar(int count) {
    uint8_t buffer[kRxChunk];
    // The request is capped at kRxChunk to fit the buffer.
    long n = comPort.Read(buffer, static_cast<size_t>(std::min(count, kRxChunk)));
    if (n <= 0) return;
    bytesReceived += static_cast<uint64_t>(n);
    PutRx(buffer, static_cast<int>(n));
}

void TSend::OnSocketRead() {
    uint8_t buffer[kRxChunk];
    long n = socket.Receive(buffer, sizeof buffer);
    if (n <= 0) return;
    bytesReceived += static_cast<uint64_t>(n);
    PutRx(buffer, static_cast<int>(n));
}

void TSend::OnModemRxChar(int count) {
    uint8_t buffer[kRxChunk];
    long n = comPort.Read(buffer, static_cast<size_t>(std::min(count, kRxChunk)));
    if (n <= 0) return;
    // Modem answer bytes count toward bytesReceived as well.
    bytesReceived += static_cast<uint64_t>(n);
    ParseModemBytes(buffer, static_cast<int>(n));
}

void TSend::PutRx(const uint8_t* bytes, int count) {
    // While rxBusy is set, PollReceive skips and GetRx waits.
    rxBusy = true;
    for (int i = 0; i < count; ++i) {
        rxRing[rxWrite] = bytes[i];
        rxWrite = (rxWrite + 1) % kRingSize;
        // rxCount never exceeds kRingSize; once full, rxRead moves on together with rxWrite.
        if (rxCount == kRingSize)
            rxRead = (rxRead + 1) % kRingSize;  // the oldest byte is lost
        else
            ++rxCount;
    }
    rxBusy = false;
}

int TSend::GetRx() {
    while (rxBusy) PumpMessages();
    // An empty ring gets one poll before giving up.
    if (rxCount == 0) PollReceive();
    // -4 lies outside the byte range 0..255 and means no byte was available.
    if (rxCount == 0) return -4;
    uint8_t b = rxRing[rxRead];
    rxRead = (rxRead + 1) % kRingSize;
    --rxCount;
    return b;
}

void TSend::SendByte(uint8_t b) {
    // Over the socket the byte is sent whatever connected says; on the port it is sent only once
    // connected is set, and otherwise dropped uncounted.
    if (useInternet) {
        bytesSent += socket.Send(&b, 1);
    } else if (connected) {
        bytesSent += comPort.Write(&b, 1);
    }
}

// --- links ---

int TSend::Connect() {
    // A held modem line keeps its port open; otherwise the port is closed so the open below starts
    // from a closed port.
    if (!lineHeld) comPort.Close();
    status = 0;
    connected = false;
    // A held line is treated as a plain serial link: the modem is already connected, so bytes go
    // straight to the ring.
    if (!useModem || lineHeld) {
        if (!useInternet) {
            rxHandler_ = TRxHandler::Com;
            // A port that is still connected (a held line) is used as it is; only a closed one is
            // opened.
            if (!comPort.Connected() && !comPort.Open()) {
                std::string text = Format("Unable to open %s Baud rate %d...", comPort.Port().c_str(),
                                          static_cast<int>(comPort.BaudRate())) +
                                   HeldByText(comPort);
                ReportMessage(text, "ERROR", TReportIcon::Error);
                comPort.Close();
                WriteLogLine(text);
                LogLines({"1. Check com port and baud rate settings",
                          "2. Or click \"Run\"-> \"search com port\" from the main menu "});
                // -2 is the failure result for both serial and internet links; 0 is success.
                return -2;
            }
            connected = true;
            LinkWait(times.settleMs);
            return 0;
        }
        // CheckConnected below says whether the link came up.
        static_cast<void>(socket.Open());
        LinkWait(times.settleMs);
        if (!socket.CheckConnected()) {
            // Up to 2 s more, ending as soon as the connection is up or
            // has failed.
            uint64_t deadline = TickCountMs() + 2000;
            while (socket.Opened() && !socket.CheckConnected() && TickCountMs() < deadline) {
                PumpMessages();
                SleepMs(5);
            }
        }
        connected = socket.CheckConnected();
        if (!connected) {
            // Disconnect closes the socket before the failure is reported.
            Disconnect();
            std::string first = Format("Unable to connect to Internet IP Address %s ", GetInternetIP().c_str());
            std::string second = Format("and Port %d", static_cast<int>(GetInternetPort()));
            WriteLogLine(first);
            WriteLogLine(second);
            WriteLogLine("Check internet connection and settings");
            ReportMessage(first + second, "ERROR", TReportIcon::Error);
            return -2;
        }
        return 0;
    }

    // Modem results are 1 connected, -1 cancelled, -2 no OK to the init string, 0 port not opened,
    // and the modem's answer codes -3 to -7; each is returned unchanged after its log lines.
    int result = ModemConnect();
    switch (result) {
        case 1:
            WriteLogLine(Format("Successfully connected baud rate is %d ...", static_cast<int>(connectSpeed)));
            break;
        case -1:
            WriteLogLine("Cancelled by user...");
            break;
        case -2:
            WriteLogLine("Error: Unable to initialize modem");
            WriteLogLine("Modem Initializing string was " + initString);
            LogLines({" 1. Please search serial port for modem from ",
                      " menu 'Run' -> 'search Com Port', check 'Use Modem' to 'search' ..",
                      " 2. If modem cannot be found, ",
                      " please check if modem is connected to any com port..",
                      " 3. If modem is connected, power off and reset modem and run step one to two again.."});
            break;
        // Anything else, including 0 for an unopened port, logs the init string; when the port
        // never opened, initString still holds whatever an earlier init left there.
        default:
            WriteLogLine("Modem Initializing string was " + initString);
            switch (result) {
                case -6:
                    LogLines({"Error: No carrier on phone line...",
                              "Please check if phone line is plugged into the wall",
                              "Please check if remote modem is connected to the sign and phone line",
                              "or reset modem and send again.."});
                    break;
                case -5:
                    LogLines({"Error: No dial tone on phone line....",
                              "Please check if phone line is plugged into the wall"});
                    break;
                case -4:
                    LogLines({"Error: No answer from phone line....",
                              "Remote modem did not answer it, please wait and send again"});
                    break;
                case -3:
                    LogLines({"Error: Telephone line is busy...",
                              "Remote modem is busy, Please wait and send again"});
                    break;
                default:
                    LogLines({"Unknown Error on modem....", "Please reset modem and send again"});
                    break;
            }
            break;
    }
    return result;
}

void TSend::Disconnect() {
    // While the line is held Disconnect does nothing, so Connect/Disconnect pairs leave the
    // dial-up connection up; HangUp clears lineHeld first.
    if (lineHeld) return;
    if (useInternet) {
        socket.Close();
        LinkWait(times.settleMs);
    } else {
        comPort.Close();
    }
    connected = false;
}

int TSend::ModemConnect() {
    TConnectStatus& window = ConnectStatus();
    // Stays -1 (cancelled) unless a later step sets another result.
    int result = -1;
    connected = false;
    window.SetText("Waiting for connect...");
    window.Show();
    // From here on, the port's bytes go to ParseModemBytes as answer lines.
    rxHandler_ = TRxHandler::Modem;
    modemLine_.clear();
    if (!comPort.Open()) {
        window.Close();
        std::string text = Format("Unable to open %s Baud Rate...", comPort.Port().c_str()) + HeldByText(comPort);
        ReportMessage(text, "ERROR", TReportIcon::Error);
        WriteLogLine(text);
        comPort.Close();
        rxHandler_ = TRxHandler::Com;
        // 0 marks a port that would not open; the status window is already closed.
        return 0;
    }
    LinkWait(500);
    // Closing the status window is the operator's cancel, checked after every wait.
    if (!window.Visible()) {
        comPort.Close();
        rxHandler_ = TRxHandler::Com;
        return -1;
    }
    window.SetText("Initializing Modem...");
    // ExamineModemLine sets modemOk when an answer line contains "OK"; the one-second wait below
    // gives the modem time to answer.
    modemOk = false;
    InitModem();

    if (window.Visible()) LinkWait(1000);
    if (window.Visible() && modemOk) {
        window.SetText("Dialing Telephone #: " + telephone);
        WriteLogLine(Format("Dialing %s....", telephone.c_str()));
        // The status is set before the dial goes out, so that an answer
        // arriving during the dial's last pause is not overwritten.
        modemStatus = 2;
        Dial();
        uint64_t start = TickCountMs();
        // The loop ends on a connect, on a status of -5 or below (no dial tone, no carrier,
        // error), when the operator closes the window, or after dialTimeoutMs.
        do {
            PollReceive();
            PumpMessages();
            if (!window.Visible()) {
                comPort.Close();
                rxHandler_ = TRxHandler::Com;
                return -1;
            }
            if (!connected) SleepMs(2);
        } while ((modemStatus == 2 || modemStatus > -5) && !connected && TickCountMs() - start < dialTimeoutMs);

        if (connected) {
            window.SetText(Format("Connected at speed %d", static_cast<int>(connectSpeed)));
            LinkWait(1000);
            result = 1;
        } else {
            window.SetText("Connect Error.....");
            LinkWait(1000);
            comPort.Close();
            // With no answer before the timeout this stays 2, which Connect logs as an unknown
            // error.
            result = modemStatus;
        }
        // A window closed during the last wait turns any result into a cancel.
        if (!window.Visible()) result = -1;
        window.Close();
        rxHandler_ = TRxHandler::Com;
        return result;
    }

    bool cancelled = !window.Visible();
    window.Hide();
    comPort.Close();
    rxHandler_ = TRxHandler::Com;
    // If the window is still open but no OK came back, the result is -2; a closed window keeps -1.
    if (!cancelled && !modemOk) result = -2;
    return result;
}

void TSend::DialAndHold() {
    // Cleared first so that the Disconnect on failure really closes the port.
    lineHeld = false;
    ModemConnect();
    // Once the line is held, Connect reuses the port and Disconnect leaves it open until HangUp.
    if (connected)
        lineHeld = true;
    else
        Disconnect();
}

void TSend::HangUp() {
    if (lineHeld) {
        // The modem's answers to the escape and to ATH0 go to the line parser, not into the ring.
        rxHandler_ = TRxHandler::Modem;
        SendHangUpSequence();
        rxHandler_ = TRxHandler::Com;
        lineHeld = false;
    }
    connected = false;
    // With lineHeld now false, Disconnect closes the port.
    Disconnect();
}

// --- modem ---

void TSend::WriteSlowly(const std::string& text, bool stopOnClose) {
    for (char c : text) {
        // With stopOnClose, closing the status window ends the write; the hang-up sequence passes
        // false so it always completes.
        if (stopOnClose && !ConnectStatus().Visible()) break;
        comPort.Write(&c, 1);
        // Each character is followed by modemCharDelayMs of polling, so echoes and answers are
        // read meanwhile.
        LinkWait(modemCharDelayMs);
    }
}

std::string TSend::ReadModemInitFile() {
    const TProgramData& data = ProgramData();
    std::string path = data.ModemInitStrFile.empty() ? data.ProgramFolder + "InitStr.txt" : data.ModemInitStrFile;
    // A path that is not a regular file, or that cannot be opened, gives an empty string.
    std::FILE* f = NotRegularFile(path) ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) return "";
    char buffer[255];
    // At most 255 bytes are read, and the text ends at the first zero byte, if any.
    size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    std::string text(buffer, n);
    size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

void TSend::InitModem() {
    std::string text;
    if (ProgramData().UserModemInitStr) {
        text = ReadModemInitFile();
        // An empty or unreadable file falls back to the plain init string.
        if (text.empty()) text = "ATS0=0";
    } else {
        text = "ATS0=0S37=9";
    }
    WriteLogLine("Modem Init String: " + text);
    // The carriage return ends the command; initString keeps it for the log lines in Connect.
    text += '\r';
    initString = text;
    ConnectStatus().SetText("Initializing modem:\n " + text);
    WriteSlowly(text, true);
}

// The tone-dial command with the number; closing the status window stops it mid-number.
void TSend::Dial() { WriteSlowly("ATDT" + telephone + "\r", true); }

void TSend::SendHangUpSequence() {
    // Hayes escape: 1.5 s of silence, three '+' 300 ms apart, then 1.5 s more before ATH0.
    LinkWait(1500);
    for (int i = 0; i < 3; ++i) {
        comPort.Write("+", 1);
        LinkWait(i < 2 ? 300 : 1500);
    }
    WriteSlowly("ATH0\r", false);
}

void TSend::ParseModemBytes(const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        if (bytes[i] == '\r') {
            const bool connect = ExamineModemLine(modemLine_);
            modemLine_.clear();
            // Lines without CONNECT are dropped once examined.
            if (!connect) continue;
            // The line is a data link from here on: what follows the
            // modem's answer (after its line feed) is the sign's, and goes
            // to the ring however early it came, as does all after it.
            int next = i + 1;
            if (next < count && bytes[next] == '\n') ++next;
            rxHandler_ = TRxHandler::Com;
            if (next < count) PutRx(bytes + next, count - next);
            // The rest of the chunk is already in the ring, so nothing more is parsed as modem
            // text.
            return;
        } else if (modemLine_.size() < 256) {
            modemLine_ += static_cast<char>(bytes[i]);
        }
    }
}

bool TSend::ExamineModemLine(const std::string& line) {
    size_t at = line.find("CONNECT");
    if (at != std::string::npos) {
        connected = true;
        // Skips the word and the space after it. For "CONNECT 9600/ARQ", at is 0 and from is 8;
        // the field "9600/ARQ" has 4 leading digits, so the speed is 9600.
        size_t from = at + 7 + 1;
        if (line.size() > from) {
            // The speed follows the word; answers such as "CONNECT 9600/ARQ"
            // carry more after the number, and a text without a number
            // leaves the port's own rate.
            std::string field = Trim(line.substr(from, 8));
            size_t digits = 0;
            while (digits < field.size() && field[digits] >= '0' && field[digits] <= '9') ++digits;
            connectSpeed = digits > 0 ? StrToIntDef(field.substr(0, digits), comPort.BaudRate()) : comPort.BaudRate();
            modemStatus = 1;
        } else {
            // With nothing after "CONNECT ", the port's rate is used and modemStatus is left as it
            // was.
            connectSpeed = comPort.BaudRate();
        }
        return true;
    }
    // The first match wins: for example, a line holding both OK and BUSY only sets modemOk.
    if (line.find("OK") != std::string::npos)
        modemOk = true;
    else if (line.find("NO ANSWER") != std::string::npos)
        modemStatus = -4;
    else if (line.find("NO DIALTONE") != std::string::npos)
        modemStatus = -5;
    else if (line.find("NO CARRIER") != std::string::npos)
        modemStatus = -6;
    else if (line.find("ERROR") != std::string::npos)
        modemStatus = -7;
    else if (line.find("BUSY") != std::string::npos)
        modemStatus = -3;
    // Only a CONNECT line returns true, which makes ParseModemBytes switch the port to the data
    // ring.
    return false;
}
