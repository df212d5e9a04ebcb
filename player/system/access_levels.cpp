#include "player/system/access_levels.h"

#include "player/content/password_hash.h"
#include "player/foundation/player_utils.h"
#include "player/system/ini_file.h"

namespace {

const char kSignFolderOnly[] = "it renames files of a command file written beside the sign";
const char kPasswordsOnTheSign[] = "the access passwords are set on the sign itself";

const std::vector<AccessRule> kCommandFileCodes = {
    {1, kLimitedAccess, nullptr},    // play-list 1 entry
    {2, kLimitedAccess, nullptr},    // play list 1 replaced
    {3, kFullAccess, nullptr},       // display geometry
    {4, kLimitedAccess, nullptr},    // end of a schedule block
    {5, kLimitedAccess, nullptr},    // play a file a number of times
    {6, kNoLinkAccess, kSignFolderOnly},  // file pair
    {7, kFullAccess, nullptr},       // delete the files no schedule uses
    {8, kFullAccess, nullptr},       // clock, date and time zone
    {9, kFullAccess, nullptr},       // upgrade
    {12, kFullAccess, nullptr},      // reboot
    {13, kLimitedAccess, nullptr},   // report the status
    {14, kNoLinkAccess, kPasswordsOnTheSign},  // access passwords
    {236, kLimitedAccess, nullptr},  // play-list 1 entry with a trigger
    {237, kLimitedAccess, nullptr},  // play-list 2 entry with a trigger
    {238, kLimitedAccess, nullptr},  // play-list 2 entry
    {239, kLimitedAccess, nullptr},  // play list 2 replaced
    {241, kFullAccess, nullptr},     // brightness limiter
    {242, kFullAccess, nullptr},     // reboot schedule
    {243, kFullAccess, nullptr},     // on/off schedule
    {244, kFullAccess, nullptr},     // erase the storage
    {245, kFullAccess, nullptr},     // temperature offset
    {246, kFullAccess, nullptr},     // sign type
    {247, kFullAccess, nullptr},     // sign size
    {248, kFullAccess, nullptr},     // network
    {249, kFullAccess, nullptr},     // automatic brightness
    {250, kFullAccess, nullptr},     // brightness table
    {251, kFullAccess, nullptr},     // fixed brightness
    {252, kFullAccess, nullptr},     // LED-driver debug mode
    {253, kFullAccess, nullptr},     // global variable
    {254, kFullAccess, nullptr},     // sign ID
    {255, kFullAccess, nullptr},     // stop the player
};

const std::vector<AccessRule> kRequests = {
    {5, kLimitedAccess, nullptr},    // answer numbers from 0
    {7, kLimitedAccess, nullptr},    // a month's log file
    {9, kLimitedAccess, nullptr},    // play information
    {11, kLimitedAccess, nullptr},   // a file's stamp and size
    {13, kLimitedAccess, nullptr},   // status (nothing)
    {15, kFullAccess, nullptr},      // brightness table
    {19, kLimitedAccess, nullptr},   // live view on
    {20, kLimitedAccess, nullptr},   // live view off
    {27, kLimitedAccess, nullptr},   // size of the answer buffer
    {28, kLimitedAccess, nullptr},   // a block of the answer buffer
    {29, kLimitedAccess, nullptr},   // folder listing
    {34, kFullAccess, nullptr},      // a stored file opened for reading
    {35, kLimitedAccess, nullptr},   // a block of the file this session opened
    {36, kLimitedAccess, nullptr},   // that file closed
    {37, kFullAccess, nullptr},      // a stored file deleted
    {38, kLimitedAccess, nullptr},   // play list 1
    {39, kLimitedAccess, nullptr},   // play list 2
    {255, kLimitedAccess, nullptr},  // end of an answer
};

const std::vector<AccessRule> kSessionMessages = {
    {4, kLimitedAccess, nullptr},    // resend from a packet
    {8, kFullAccess, nullptr},       // the clock
    {15, kLimitedAccess, nullptr},   // packet count
    {19, kLimitedAccess, nullptr},   // password
    {24, kLimitedAccess, nullptr},   // sign information
    {25, kLimitedAccess, nullptr},   // InternetAck
    {26, kLimitedAccess, nullptr},   // NeedSeqAck
    {27, kLimitedAccess, nullptr},   // on/off schedule
    {31, kLimitedAccess, nullptr},   // reboot schedule
    {33, kLimitedAccess, nullptr},   // brightness limiter
    {251, kLimitedAccess, nullptr},  // packet acknowledged
    {254, kLimitedAccess, nullptr},  // acknowledged
};

const AccessRule* Find(const std::vector<AccessRule>& table, uint8_t code) {
  for (const AccessRule& rule : table)
    if (rule.Code == code) return &rule;
  return nullptr;
}

uint8_t LevelIn(const std::vector<AccessRule>& table, uint8_t code) {
  const AccessRule* rule = Find(table, code);
  return rule ? rule->Level : kNoLinkAccess;
}

}  // namespace

const char kNoClientHash[] = "-";

const std::vector<AccessRule>& CommandFileAccessTable() { return kCommandFileCodes; }
const std::vector<AccessRule>& RequestAccessTable() { return kRequests; }
const std::vector<AccessRule>& SessionMessageAccessTable() { return kSessionMessages; }

uint8_t ControlCodeAccessLevel(uint8_t code) { return LevelIn(CommandFileAccessTable(), code); }
uint8_t RequestAccessLevel(uint8_t code) { return LevelIn(RequestAccessTable(), code); }
uint8_t SessionMessageAccessLevel(uint8_t code) { return LevelIn(SessionMessageAccessTable(), code); }

const char* ControlCodeNote(uint8_t code) {
  const AccessRule* rule = Find(CommandFileAccessTable(), code);
  return rule ? rule->Note : nullptr;
}

uint8_t ReceivedFileAccessLevel(const std::string& upperName) {
  // The firmware package runs as the sign's system at the next upgrade.
  return upperName == "UPDATESIGN.TAR" ? kFullAccess : kLimitedAccess;
}

std::string AccessRefusal(const std::string& what, uint8_t needed, const char* note) {
  if (needed <= kFullAccess) return "[sign] " + what + " needs full access...";
  return "[sign] " + what + " is not taken over the link" + (note ? std::string(": ") + note : std::string()) + "...";
}

AccessPasswords ReadAccessPasswords(const std::string& iniPath) {
  AccessPasswords out;
  EIniFile ini(iniPath);
  if (!ini.Readable()) {
    // The passwords it may hold are unknown: nobody is let in, rather than
    // everybody as on a sign without a password.
    LogPrintf("[Access] the settings cannot be read; no client can log in\n");
    out.FullHash = kNoClientHash;
    return out;
  }
  bool misplaced = false;
  for (const EIniFile::Entry& e : ini.Entries()) {
    if ((e.Key == "FULLPASSWORD" || e.Key == "LIMITEDPASSWORD") && e.Section != "ACCESS") {
      LogPrintf("%s stands in [%s], not in [Access]; no client can log in\n", e.Key.c_str(), e.Section.c_str());
      misplaced = true;
    }
    // A password given twice: which one the operator meant is unknown (a
    // later empty one would open the sign).
    if ((e.Key == "FULLPASSWORD" || e.Key == "LIMITEDPASSWORD") && e.Section == "ACCESS" && e.Lines > 1) {
      LogPrintf("%s is given %d times in [Access]; no client can log in\n", e.Key.c_str(), e.Lines);
      misplaced = true;
    }
  }
  // Every line of [Access] is a password or a comment. Any other (a line
  // that is no KEY=value, "Full Password=", a key after a no-break space, a
  // key on the section's own line, a key the sign does not know) may have
  // been meant to set one: which, is unknown.
  // Such a line may hold a password: the log names its key, never its value.
  std::vector<std::string> unread;
  for (const std::string& text : ini.TextLines("ACCESS")) unread.push_back(EIniFile::LoggedForm(text));
  for (const EIniFile::Entry& e : ini.Entries())
    if (e.Section == "ACCESS" && e.Key != "FULLPASSWORD" && e.Key != "LIMITEDPASSWORD") unread.push_back(e.Key + "=...");
  for (const std::string& shown : unread) {
    if (shown.empty())
      LogPrintf("[Access] a line that is no KEY=value is not read as FullPassword or LimitedPassword; no client can "
                "log in\n");
    else
      LogPrintf("[Access] the line \"%.40s\" is not read as FullPassword or LimitedPassword; no client can log in\n",
                shown.c_str());
    misplaced = true;
  }
  if (misplaced) {
    out.FullHash = kNoClientHash;
    return out;
  }
  for (const char* key : {"FullPassword", "LimitedPassword"}) {
    std::string value = ini.ReadValue("Access", key);
    // A password in the clear is never taken; the setting must hold a hash.
    if (!value.empty() && !IsPasswordHash(value))
      LogPrintf("[Access] %s is not a password hash; no client logs in with it\n", key);
    (key[0] == 'F' ? out.FullHash : out.LimitedHash) = value;
  }
  // What the two together let in: a password set guards the sign, and only
  // a hash lets a client in.
  const bool fullOpens = IsPasswordHash(out.FullHash), limitedOpens = IsPasswordHash(out.LimitedHash);
  if (out.FullHash.empty() && out.LimitedHash.empty()) return out;
  if (!fullOpens && !limitedOpens)
    LogPrintf("[Access] no client can log in\n");
  else if (!fullOpens)
    LogPrintf("[Access] only the LimitedPassword lets a client in: no client can be given full access\n");
  return out;
}
