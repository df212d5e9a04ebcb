// The message loader: turns a message file (".S8" + line letter, its
// compressed ".Z8" form, or the player's own "___info___.S89") into the
// player's message model: the frame list, the animations, the background
// logos, the logo table, the embedded files and the external fonts. A file
// that is already loaded and unchanged (same name, and the same file: its
// inode, size, change times and stamp) is not read again.
#pragma once

#include <cstdint>

#include "player/foundation/ansi_string.h"

// Largest message image the loader inflates from a compressed file.
constexpr int32_t kMaxMessageImage = 128 * 1024 * 1024;

// 0 when the message was loaded or was already loaded and unchanged, -1
// on every failure (logged). After a failure the frames read before it
// stay, and the next call reads the file again.
[[nodiscard]] int32_t LoadMessageFile(const AnsiString& name);
// ".S8" + character (64 + the sign's line count).
AnsiString MessageFileExt();
// ".Z8" + the same character.
AnsiString CompressedMessageFileExt();
// Forgets the loaded message, so that the next call reads its file.
void ForgetLoadedMessage();
