/*
 * Parses the sign-ID text into a list of IDs and hands them out one at a time. ParseSignIdList and
 * NextSignId share one list, created on first use. A parse must therefore come before the
 * NextSignId calls, and each new parse restarts the walk from the first ID.
 */
#include "signlink/sign_ids.h"

#include <algorithm>

#include "base/exceptions.h"
#include "base/text.h"
#include "model/program_data.h"

namespace {

constexpr int32_t kMaxSignId = 65535;

TSignIdList& ProgramSignIds() {
    static TSignIdList list;
    return list;
}

}  // namespace

int32_t TSignIdList::Parse(const std::string& text) {
    // Cleared before anything can throw, so a failing parse leaves an empty list and Next returns
    // -1.
    ids_.clear();
    index_ = 0;
    if (!text.empty() && text[0] == '-') return -1;

    std::vector<int32_t> ids;
    std::string token;
    bool haveStart = false;
    int32_t rangeStart = 0;
    auto endItem = [&]() {
        const int32_t n = StrToInt(token);  // EConvertError for a non-number
        if (!haveStart) {
            // A single ID outside 0..65535 is dropped without error. Duplicates are kept, so "1,1"
            // yields 1 twice.
            if (n >= 0 && n <= kMaxSignId) ids.push_back(n);
        } else {
            // A range never adds 0 and stops at the highest ID.
            const int32_t from = std::max(rangeStart, 1);
            const int32_t to = std::min(n, kMaxSignId);
            // "0-3" yields 1, 2, 3; "5-3" yields nothing; "3-70000" stops at 65535.
            for (int32_t j = from; j <= to; ++j) ids.push_back(j);
            haveStart = false;
        }
        token.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The last character joins the token before the item ends, so "1,3-5" ends with token "5".
        // A final ',' or '-' ends up inside the token, where StrToInt rejects it.
        if (i + 1 == text.size()) {
            // The last character always belongs to the last item.
            token += c;
            endItem();
        } else if (c == ',') {
            endItem();
        } else if (c == '-') {
            rangeStart = StrToInt(token);
            haveStart = true;
            token.clear();
        } else {
            token += c;
        }
    }
    ids_ = std::move(ids);
    if (ids_.empty()) return -1;
    index_ = 1;
    // For "1,3-5,9" the list is 1, 3, 4, 5, 9: this returns 1, then Next gives 3, 4, 5, 9 and then
    // -1.
    return ids_[0];
}

int32_t TSignIdList::Next() {
    if (index_ >= ids_.size()) return -1;
    return ids_[index_++];
}

int32_t ParseSignIdList() { return ProgramSignIds().Parse(ProgramData().SignIdList); }
int32_t NextSignId() { return ProgramSignIds().Next(); }
