/*
 * Checks the callback manager as a list of registrations, each a group number with a closure, and
 * Call as the walk that passes one announcement to the closures of a single group. Receiver
 * objects write each OnChange into the log vector their test gives them, so comparing the log
 * shows who was called, in which order and with what arguments. Later tests throw or free a
 * closure while a walk is running, or use the manager from several threads.
 */
#include "Callbacksmgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Call {
    std::string who;
    void* sender;
    TCallbackType kind;
    int16_t group;
    int64_t value;
    bool operator==(const Call&) const = default;
};

// A window that records the announcements it receives.
class Receiver {
public:
    Receiver(std::string name, std::vector<Call>& log) : m_Name(std::move(name)), m_Log(log) {}
    void OnChange(void* sender, TCallbackType kind, int16_t group, int64_t value) {
        // The entry is written before the throw or the Free below, so a receiver that fails still
        // shows in the log as called.
        m_Log.push_back({m_Name, sender, kind, group, value});
        if (throws) throw std::runtime_error("fallo en " + m_Name);
        if (freeOnCall) freeOnCall->first->Free(freeOnCall->second);
    }
    void OnOther(void*, TCallbackType, int16_t, int64_t) {
        m_Log.push_back({m_Name + "/other", nullptr, {}, 0, 0});
    }
    TCallBack Closure() { return MakeCallBack(this, &Receiver::OnChange); }

    bool throws = false;
    // Manager and closure to free from inside OnChange; null leaves the registrations alone.
    std::pair<TCallBacksMgr*, TCallBack>* freeOnCall = nullptr;

private:
    std::string m_Name;
    std::vector<Call>& m_Log;
};

std::vector<std::string> Names(const std::vector<Call>& log) {
    std::vector<std::string> names;
    for (const Call& c : log)
        names.push_back(c.who);
    return names;
}

} // namespace

TEST(CallBacksMgr, ClosuresAreEqualBySameMethodAndObject) {
    std::vector<Call> log;
    Receiver a("A", log), b("B", log);
    EXPECT_EQ(a.Closure(), a.Closure());
    EXPECT_FALSE(a.Closure() == b.Closure());
    EXPECT_FALSE(a.Closure() == MakeCallBack(&a, &Receiver::OnOther));
    EXPECT_FALSE(TCallBack().Assigned());
}

TEST(CallBacksMgr, AddRefusesDuplicatesAndFreeRemovesOneRegistration) {
    TCallBacksMgr mgr;
    std::vector<Call> log;
    Receiver a("A", log);
    EXPECT_TRUE(mgr.Add(7, a.Closure()));
    // A duplicate is the same closure in the same group; group 14 accepts it again, which makes
    // two registrations.
    EXPECT_FALSE(mgr.Add(7, a.Closure()));
    EXPECT_TRUE(mgr.Add(14, a.Closure()));
    EXPECT_EQ(mgr.Count(), 2u);

    int sender = 0;
    mgr.Call(&sender, ctObjectSaved, 7, 42);
    EXPECT_EQ(log, (std::vector<Call>{{"A", &sender, ctObjectSaved, 7, 42}}));

    // One Free removes the lowest group's registration only.
    EXPECT_TRUE(mgr.Free(a.Closure()));
    log.clear();
    mgr.Call(nullptr, ctObjectDeleted, 7, 1);
    EXPECT_TRUE(log.empty());
    mgr.Call(nullptr, ctObjectDeleted, 14, -5);
    EXPECT_EQ(log, (std::vector<Call>{{"A", nullptr, ctObjectDeleted, 14, -5}}));
    EXPECT_TRUE(mgr.Free(a.Closure()));
    // Both registrations are gone by now, so a third Free finds nothing and reports false.
    EXPECT_FALSE(mgr.Free(a.Closure()));

    log.clear();
    mgr.Call(nullptr, ctObjectChanged, 30, 0); // a group without registrations
    EXPECT_TRUE(log.empty());
}

TEST(CallBacksMgr, CallsInRegistrationOrderAndAThrowStopsTheWalk) {
    TCallBacksMgr mgr;
    std::vector<Call> log;
    Receiver a("A", log), b("B", log), c("C", log), other("X", log);
    mgr.Add(12, a.Closure());
    mgr.Add(5, other.Closure()); // another group, registered in between
    mgr.Add(12, b.Closure());
    mgr.Add(12, c.Closure());
    mgr.Call(nullptr, ctObjectSaved, 12, 1);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"A", "B", "C"}));

    log.clear();
    b.throws = true;
    // Call swallows B's exception instead of passing it on, and C, registered after B, gets no
    // announcement.
    EXPECT_NO_THROW(mgr.Call(nullptr, ctObjectSaved, 12, 1));
    EXPECT_EQ(Names(log), (std::vector<std::string>{"A", "B"}));
}

TEST(CallBacksMgr, AClosureFreedDuringTheWalkIsNotCalled) {
    TCallBacksMgr mgr;
    std::vector<Call> log;
    Receiver a("A", log), b("B", log);
    mgr.Add(7, a.Closure());
    mgr.Add(7, b.Closure());
    std::pair<TCallBacksMgr*, TCallBack> freeB{&mgr, b.Closure()};
    a.freeOnCall = &freeB;
    // A is called first and frees B in the middle of the walk, so the removal has to take effect
    // before the walk reaches B. A's own registration remains, hence the count of 1.
    mgr.Call(nullptr, ctObjectChanged, 7, 3);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"A"}));
    EXPECT_EQ(mgr.Count(), 1u);
}

TEST(CallBacksMgr, SafeFromSeveralThreads) {
    TCallBacksMgr mgr;
    std::vector<Call> unused;
    std::vector<std::unique_ptr<Receiver>> receivers;
    for (int i = 0; i < 4; ++i)
        receivers.push_back(std::make_unique<Receiver>("R", unused));
    std::atomic<int> calls{0};
    struct Counter {
        std::atomic<int>* calls;
        void On(void*, TCallbackType, int16_t, int64_t) { ++*calls; }
    } counter{&calls};
    mgr.Add(2, MakeCallBack(&counter, &Counter::On));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Each thread has a receiver and a group of its own, 40 to 43, so no Add meets a
                // duplicate. Only group 2 is called, so the plain vector behind the receivers is
                // never written and needs no lock.
                mgr.Add(static_cast<int16_t>(40 + t), receivers[t]->Closure());
                mgr.Call(nullptr, ctObjectSaved, 2, i);
                mgr.Free(receivers[t]->Closure());
            }
        });
    for (auto& th : threads)
        th.join();
    // 4 threads times 500 calls make 2000; the Counter registration is the one left.
    EXPECT_EQ(calls.load(), 2000);
    EXPECT_EQ(mgr.Count(), 1u);
}
