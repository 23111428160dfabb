#include "Algorithm.h"

#include <algorithm>

TAlgorithm::TAlgorithm() = default;

TAlgorithm::~TAlgorithm() {
    m_Slots.ClearPoints();
}

std::vector<int32_t> TAlgorithm::GetModifiedWorkersList() const {
    std::vector<int32_t> workers = m_ModifiedWorkers;
    std::sort(workers.begin(), workers.end());
    workers.erase(std::unique(workers.begin(), workers.end()), workers.end());
    return workers;
}
