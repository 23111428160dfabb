// Compares the coverage of a planning run with the optimum of the same small instance, solved as
// an integer program by GLPK.
//
// The instance: the planning workload (tests/support/Plannworkload.h) of 20 employees and 5 posts,
// planned over the first 14 days of January 2024 without schedule changes. The program:
//   - the time is cut at every start and end of a task (a post's need) and of a slot (an
//     employee's assignable working interval), giving segments;
//   - one binary per (task, slot, segment) where both cover the segment and the slot may serve
//     the task's post: dedicated to it, or undedicated in a post group holding it, or undedicated
//     without group of an employee of the post's profession; tasks of 100 s or less are left out;
//   - each task segment is served at most once, each slot segment serves at most once;
//   - maximise the seconds covered.
// Then the run (TPlannMgr::Planify) on the same plan; a run above the optimum is an error.
#include <glpk.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "../support/Plannbenchmodel.h"

namespace {

constexpr int64_t MinimumTask = 100;

struct TSpan {
    int64_t From, To;
};
struct TTask : TSpan {
    int32_t Post;
};
struct TSlot : TSpan {
    int32_t Worker, Post, Group, Professions;
};

int32_t Professions(TBasicObject* object) {
    if (auto* post = dynamic_cast<TActivity*>(object)) return post->GetProfessions().Value();
    if (auto* worker = dynamic_cast<TWorker*>(object)) return worker->GetProfessions().Value();
    return 0;
}

bool MayServe(const TSlot& slot, int32_t post, int32_t postProfessions) {
    if (slot.Post > 0) return slot.Post == post;
    if (slot.Group > 0) return ClasifyMgr && ClasifyMgr->IsClasified(bcPlaza, post, slot.Group);
    return slot.Professions == postProfessions;
}

int Run() {
    plannworkload::TShape shape;
    shape.Employees = 20;
    shape.Posts = 5;
    shape.Months = 1;
    shape.Professions = 2;
    shape.Groups = 1;
    benchsupport::TPlannModel model(shape);
    const TFecha from = model.Workload.From;
    const TFecha to = from.IncDay(14);

    // The tasks and slots the run starts from.
    TObjectRefList posts = model.Workload.Posts, workers = model.Workload.Employees;
    std::vector<TTask> tasks;
    std::map<int32_t, int32_t> postProfessions;
    for (TBasicObject* object : ActivityMgr->Expand(posts, from, to)) {
        auto* post = dynamic_cast<TActivity*>(object);
        postProfessions[post->GetRef()] = Professions(post);
        for (TBasicPoint* p : post->GetPointsC(from, to))
            tasks.push_back({{p->StartValue(), p->EndValue()}, post->GetRef()});
        post->ResetPoints();
    }
    std::vector<TSlot> slots;
    for (TBasicObject* object : WorkerMgr->Expand(workers, from, to)) {
        auto* worker = dynamic_cast<TWorker*>(object);
        for (TBasicPoint* p : worker->GetPointsC(from, to)) {
            const TPlanifyRest* rest = p->IsAssignable() ? TPlanifyRest::Cast(p) : nullptr;
            if (rest)
                slots.push_back({{p->StartValue(), p->EndValue()},
                                 worker->GetRef(),
                                 rest->GetActivity(),
                                 rest->GetActivityGroup(),
                                 Professions(worker)});
        }
        worker->ResetPoints();
    }
    int64_t needed = 0;
    std::set<int64_t> cuts;
    for (const TTask& t : tasks) {
        needed += t.To - t.From;
        cuts.insert(t.From);
        cuts.insert(t.To);
    }
    for (const TSlot& s : slots) {
        cuts.insert(s.From);
        cuts.insert(s.To);
    }
    const std::vector<int64_t> bounds(cuts.begin(), cuts.end());

    // Variables and the two families of rows.
    struct TVar {
        int TaskRow, SlotRow;
        int64_t Seconds;
    };
    std::vector<TVar> vars;
    std::map<std::pair<size_t, size_t>, int> taskRows, slotRows; // (task or slot, segment) -> row
    int rows = 0;
    auto row = [&rows](std::map<std::pair<size_t, size_t>, int>& map, size_t a, size_t k) {
        auto [it, added] = map.try_emplace({a, k}, rows + 1);
        if (added) ++rows;
        return it->second;
    };
    for (size_t t = 0; t < tasks.size(); ++t) {
        if (tasks[t].To - tasks[t].From <= MinimumTask) continue;
        for (size_t s = 0; s < slots.size(); ++s) {
            const int64_t a = std::max(tasks[t].From, slots[s].From), b = std::min(tasks[t].To, slots[s].To);
            if (a >= b || !MayServe(slots[s], tasks[t].Post, postProfessions[tasks[t].Post])) continue;
            for (size_t k = static_cast<size_t>(std::lower_bound(bounds.begin(), bounds.end(), a) - bounds.begin());
                 k + 1 < bounds.size() && bounds[k + 1] <= b; ++k)
                vars.push_back({row(taskRows, t, k), row(slotRows, s, k), bounds[k + 1] - bounds[k]});
        }
    }

    glp_prob* lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MAX);
    if (rows > 0) glp_add_rows(lp, rows);
    for (int r = 1; r <= rows; ++r)
        glp_set_row_bnds(lp, r, GLP_UP, 0.0, 1.0);
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0.0};
    if (!vars.empty()) glp_add_cols(lp, static_cast<int>(vars.size()));
    for (size_t v = 0; v < vars.size(); ++v) {
        const int col = static_cast<int>(v) + 1;
        glp_set_col_kind(lp, col, GLP_BV);
        glp_set_obj_coef(lp, col, static_cast<double>(vars[v].Seconds));
        for (int r : {vars[v].TaskRow, vars[v].SlotRow}) {
            ia.push_back(r);
            ja.push_back(col);
            ar.push_back(1.0);
        }
    }
    glp_load_matrix(lp, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
    glp_iocp options;
    glp_init_iocp(&options);
    options.presolve = GLP_ON;
    options.msg_lev = GLP_MSG_OFF;
    const int solved = glp_intopt(lp, &options);
    const double optimum = vars.empty() ? 0.0 : glp_mip_obj_val(lp);
    glp_delete_prob(lp);
    glp_free_env();
    if (solved != 0) {
        std::printf("GLPK no resolvió el programa (código %d)\n", solved);
        return 2;
    }

    // The run on the same plan and period.
    auto plan = model.FreshPlan();
    TParamsAlgorithm params;
    params.SetPlann(model.Workload.Plann);
    params.SetFromDate(from);
    params.SetToDate(to);
    params.SetCanChangeSchedule(false);
    const bool ran = PlannMgr->Planify(plan.get(), &params, nullptr);
    const int64_t covered = plannworkload::Coverage(*plan, from, to).Covered;

    std::printf("instance: %zu tasks, %zu slots, %zu segments, %zu variables, %d rows\n", tasks.size(), slots.size(),
                bounds.empty() ? 0 : bounds.size() - 1, vars.size(), rows);
    std::printf("needed %lld s; optimum %.0f s (coverage %.4f); run %lld s (coverage %.4f); run / optimum %.4f\n",
                static_cast<long long>(needed), optimum, needed ? optimum / static_cast<double>(needed) : 0.0,
                static_cast<long long>(covered), needed ? static_cast<double>(covered) / static_cast<double>(needed) : 0.0,
                optimum > 0 ? static_cast<double>(covered) / optimum : 0.0);
    if (!ran) {
        std::printf("ERROR: the run failed\n");
        return 1;
    }
    if (static_cast<double>(covered) > optimum + 0.5) {
        std::printf("ERROR: the run covers more than the optimum\n");
        return 1;
    }
    return 0;
}

} // namespace

int main() {
    try {
        return Run();
    } catch (const std::exception& e) {
        std::printf("ERROR: %s\n", e.what());
        return 1;
    }
}
