/* The transfer library libschedlink.so: the functions other programs call
 * to send files to a sign and to read the sign's state back.
 *
 * The functions are exported with C linkage under these names; ELF has no
 * ordinals, so the names are the contract. Each call runs on the caller's
 * thread and is modal: it reads the connection settings anew from
 * signscheduler.ini in the folder of the calling program's executable,
 * connects, does its one job and disconnects (a host may name another
 * folder with SetSchedlinkProgramFolder). While it waits it processes
 * the Qt events of the host (when the host runs a Qt application); a host
 * without one gets a Qt application made by the library the first time a
 * window is needed and a display (or QT_QPA_PLATFORM) is available.
 *
 * The results that the queries return are written into a byte sink that
 * the caller owns: the library calls write() with the bytes, in order, and
 * never keeps the sink after the call returns. */
#ifndef SCHEDLINK_SCHEDLINK_H
#define SCHEDLINK_SCHEDLINK_H

#include <stdint.h>

#if defined(__GNUC__)
#define SCHEDLINK_EXPORT __attribute__((visibility("default")))
#else
#define SCHEDLINK_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A byte sink of the caller. write() takes count bytes and returns the
 * number it took (count on success). */
typedef struct SchedlinkSink {
    void* context;
    int32_t (*write)(void* context, const void* bytes, int32_t count);
} SchedlinkSink;

/* Receives every message box of the library instead of a window; returns
 * the button pressed (1 = OK). */
typedef int32_t (*SchedlinkMessageHandler)(void* context, const char* text, const char* caption);

/* Action kinds of SendQelFileEx (TTransferAction of signlink/schedlink_api.h
 * on the C++ side): 0 the named file with what it needs and
 * "Control.cmd" (a null or empty path acts as 1), 1 "Control.cmd" alone
 * (the file the path names, a command file of the host's own call, which
 * the sign receives as "Control.cmd"; without a path, "Control.cmd" of the
 * program folder), 6 the LED debug command. Kinds 2 (play information), 3 (sign time and
 * date), 4 (soft sign ID), 5 (sign viewer), 7 (sign information report),
 * 8 (remote file manager) and 9 (remote schedule manager) open the sign
 * dialogs (they need a display); 3 and 4 send "Control.cmd" with the value
 * chosen. Once the sign has the new ID, 4 hands its command (3 bytes: 254,
 * the ID's low and high byte) back to the host in the file the path names,
 * a file of the host's own call, or, without a path, in "Control.cmd" of
 * the program folder. 7 gives 0 when the sign sent no record. Any
 * other kind does nothing and returns 1. While another SendQelFileEx runs
 * the call shows "Transfer is busy, Please try again..." and returns 0. */
SCHEDLINK_EXPORT uint8_t SendQelFileEx(int32_t kind, const char* path);

/* Kind 0 of SendQelFileEx with a command file of the host's own call: the
 * named file with what it needs, then the file commandFile names (a name no
 * other run uses), which the sign receives as "Control.cmd". "Control.cmd"
 * of the program folder is neither read nor written. A null or empty
 * commandFile acts as SendQelFileEx(0, path). */
SCHEDLINK_EXPORT uint8_t SendQelFileWithCommandEx(const char* path, const char* commandFile);

/* Copies the sign's 328-byte information record into the buffer: 0; -1
 * when no connection was made or the sign did not answer. */
SCHEDLINK_EXPORT int32_t GetQelSignInfoEx(uint8_t* buffer);

/* Write the sign's on/off schedule (int32 count, count x 7 bytes), reboot
 * schedule (int32 count, count x 4 bytes) or brightness limiter (25 bytes)
 * into the sink: 0; -1 when no connection was made or the sign did not
 * answer. GetScheduleRebootEx does not touch the send log. */
SCHEDLINK_EXPORT int32_t GetScheduleOnOffEx(const SchedlinkSink* sink);
SCHEDLINK_EXPORT int32_t GetScheduleRebootEx(const SchedlinkSink* sink);
SCHEDLINK_EXPORT int32_t GetBrightnessLimiterEx(const SchedlinkSink* sink);

/* Kept for callers of the older interface: the argument is ignored.
 * SetDllSkin has no skins to load in this build. */
SCHEDLINK_EXPORT void SetDllSkin(int32_t ignored);
SCHEDLINK_EXPORT void SetApplicationHandle(int32_t a, int32_t b);

/* Installs a handler for the library's message boxes (null restores the
 * windows). For hosts that show messages themselves or have no screen. */
SCHEDLINK_EXPORT void SetSchedlinkMessageHandler(SchedlinkMessageHandler handler, void* context);

/* Names the folder whose signscheduler.ini, signcomposer.ini and
 * "Control.cmd" the calls use (and where they keep their logs) in place of
 * the folder of the calling program's executable: for a host that keeps
 * its settings elsewhere. Null or empty returns to the executable's
 * folder. */
SCHEDLINK_EXPORT void SetSchedlinkProgramFolder(const char* folder);

#ifdef __cplusplus
}
#endif

#endif
