// Sample values the pictures of a connected program share.
#pragma once

#include <cstdint>
#include <vector>

#include "Activity.h"
#include "Activitymgrc.h"
#include "Simpleobjectsmgrc.h"

// The first profession of the catalogue (0 when there is none).
inline int32_t FirstProfession() {
    TBasicObjectList entries;
    SimpleObjectsMgrC->GetObjectList(entries, bsProfesiones, 0, false);
    return entries.empty() ? 0 : entries.front()->GetRef();
}

// Three stored posts of the first profession (URG_M, URG_T, UCI_N); their identifiers.
inline std::vector<int32_t> AddSamplePosts() {
    const char* posts[][2] = {{"URG_M", "Urgencias mañana"}, {"URG_T", "Urgencias tarde"}, {"UCI_N", "UCI noche"}};
    std::vector<int32_t> ids;
    for (const auto& [code, name] : posts) {
        auto* post = static_cast<TActivity*>(ActivityMgrC->GetNewObject(bsGenerico, true));
        post->SetCode(code);
        post->SetExtName(name);
        post->SetProfessions(TSmartRef(FirstProfession()));
        ActivityMgrC->SaveObject(post);
        ids.push_back(post->GetRef());
        delete post;
    }
    return ids;
}
