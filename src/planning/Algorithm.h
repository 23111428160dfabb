// The planning algorithm: covers the tasks that the posts need (free tasks) with the employees'
// free working time (planned items), and applies every incremental edit of a plan.
//
// One object per operation: the plan manager creates it, calls one public operation, reads the
// modified objects from it and destroys it. Nothing survives between two operations except what
// the operation wrote into the plan.
//
// Working state, set up empty and filled by the operation:
//   plan, parameters     the plan and the parameters of the operation (not owned)
//   slot list            the assignable free slots gathered for the operation: points of the
//                        employees' planned items, borrowed, never deleted here
//   modified employees   the employees whose planned items the operation changed, in the order
//                        of the changes, repeats allowed (GetModifiedWorkersList gives them
//                        ascending and without repeats; the plan manager saves their items)
//   free-task map        the plan's free tasks by post (the plan's own map, borrowed)
//   posts to cover       posts whose free tasks the next covering pass treats, repeats allowed
//   profession index     PROFESSIONS number of each prepared post -> the post
//
// Threads: runs on the caller's thread and takes no lock of its own.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Basicpointmgr.h"

class TParamsAlgorithm;
class TPlann;

class TAlgorithm {
public:
    // Every list and map empty, plan and parameters null.
    TAlgorithm();
    // Empties the slot list without deleting its points (they belong to the planned objects).
    ~TAlgorithm();
    TAlgorithm(const TAlgorithm&) = delete;
    TAlgorithm& operator=(const TAlgorithm&) = delete;

    // The modified employees, ascending, without repeats.
    std::vector<int32_t> GetModifiedWorkersList() const;
    // Records an employee whose planned items the operation changed.
    void iAddModifiedWorker(int32_t worker) { m_ModifiedWorkers.push_back(worker); }

private:
    // Read by the operations that complete the class.
    [[maybe_unused]] TPlann* m_Plann = nullptr;
    [[maybe_unused]] TParamsAlgorithm* m_Params = nullptr;
    TBasicPointMgr m_Slots;
    std::vector<int32_t> m_ModifiedWorkers;
    [[maybe_unused]] TListPointsMgr* m_FreeTasks = nullptr;
    std::vector<int32_t> m_ActivitiesToCover;
    std::multimap<int32_t, int32_t> m_Professions;
};
