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

// Code and name of the sample posts.
inline constexpr const char* SamplePosts[][2] = {
    {"URG_M", "Urgencias mañana"}, {"URG_T", "Urgencias tarde"}, {"UCI_N", "UCI noche"}};

// The sample posts stored, of the first profession; their identifiers in SamplePosts' order.
inline std::vector<int32_t> AddSamplePosts() {
    std::vector<int32_t> ids;
    for (const auto& [code, name] : SamplePosts) {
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
