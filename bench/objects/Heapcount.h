// Counting of this program's heap: every operator new and delete of the benchmark program goes
// through a counter that is switched on only while a peak is measured.
#pragma once

#include <cstdint>

// Starts counting from zero.
void HeapCountStart();
// Stops counting; the peak of bytes in use above the start.
int64_t HeapCountStop();
