/*
 * Works out the wait before the next try from the number of failures in a row.
 */
#include "sdk/analytics/RetryBackoff.h"

#include <algorithm>

namespace sdk {

RetryBackoff::Duration RetryBackoff::Failed() {
    Duration wait = first_;
    // With a first wait of 1 s and a ceiling of 5 s the waits are 1, 2, 4, 5, 5. Stopping at the
    // ceiling also keeps the doubling from overflowing after many failures.
    for (int i = 0; i < failures_ && wait < ceiling_; ++i) wait *= 2;
    ++failures_;
    return std::min(wait, ceiling_);
}

}  // namespace sdk
