// Shell comparisons read as sort orders.
#include "shell/shell_compare.h"

#include "shell/shell_rules.h"

int CompareTreeOrder(IShellFolder* parentFolder, LPCITEMIDLIST a, LPCITEMIDLIST b) {
    // The tree's order is the list order on column 0, ascending.
    return CompareListOrder(parentFolder, 0, false, a, b);
}

int CompareListOrder(IShellFolder* listedFolder, int column, bool descending, LPCITEMIDLIST a, LPCITEMIDLIST b) {
    if (!listedFolder || !a || !b)
        return 0;
    const HRESULT hr = listedFolder->CompareIDs(static_cast<LPARAM>(column), a, b);
    // CompareIDs carries the order inside the HRESULT; shellrules turns it, or a failure, into a
    // sign, reversed when descending.
    return shellrules::CompareResultToOrder(static_cast<int32_t>(hr), descending);
}
