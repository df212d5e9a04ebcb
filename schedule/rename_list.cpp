/*
 * Holds the rename list's bounds check and the single list the process shares for received files.
 */
#include "schedule/rename_list.h"

#include "schedule/schedule_data.h"

const TRenameListItem& TRenameList::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

TRenameList& ReceivedFilesRenameList() {
    static TRenameList list;
    return list;
}
