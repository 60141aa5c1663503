#pragma once
// This process's memory as the kernel counts it, for soak runs and memory tests.

namespace platform {

// Resident memory now, in KB (0 where it cannot be read).
long residentMemoryKb();
// The most the process has been resident, in KB (0 where it cannot be read).
long peakMemoryKb();

}  // namespace platform
