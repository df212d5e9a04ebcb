/*
 * Links the sends to the transfer library and installs its queries as the sign dialogs' readers.
 * Each query reader clears the answer and hands the library a sink whose callback appends every
 * chunk to it; the information reader passes a zeroed buffer of the record's fixed size instead.
 */
#include "composer/signdialogs/sign_library.h"

#include <vector>

#include "composer/signdialogs/sign_dialog_support.h"
#include "schedlink/schedlink.h"
#include "schedlink/send_qel_hook.h"
#include "signlink/sign_network.h"

namespace {

// A negative count appends nothing and yields 0.
int32_t CollectBytes(void* context, const void* bytes, int32_t count) {
    if (count < 0) return 0;
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(bytes);
    out->insert(out->end(), p, p + count);
    return count;
}

// A reading of the library into the answer: the library's result.
TSignReader SinkReader(int32_t (*query)(const SchedlinkSink*)) {
    return [query](std::vector<uint8_t>& answer) {
        answer.clear();
        SchedlinkSink sink{&answer, &CollectBytes};
        return query(&sink);
    };
}

}  // namespace

void LinkSignDialogsToLibrary() {
    LinkSendQelFileToLibrary();
    OnOffReader() = SinkReader(&GetScheduleOnOffEx);
    RebootReader() = SinkReader(&GetScheduleRebootEx);
    LimiterReader() = SinkReader(&GetBrightnessLimiterEx);
    SignInfoReader() = [](std::vector<uint8_t>& answer) {
        answer.assign(kSignInfoRecordSize, 0);
        const int32_t result = GetQelSignInfoEx(answer.data());
        // A nonzero result empties the buffer, so no zero-filled record passes for a reading.
        if (result != 0) answer.clear();
        return result;
    };
}
