// Arbitrary stored passwords and given passwords for a user and the log-in. The input is split
// at NUL bytes: the first piece is the value handed to the password setter (as a row or an XML
// form would), every further piece a password given to the log-in, both as it is and packed.
// The setter either refuses the value with a conversion error or leaves a hash (the value
// itself when it was one) or no password; the log-in never raises, answers 1, 0 or -1, and
// accepts a plain password of up to 20 characters given back packed.
// Seeds: fuzz/corpus/user, values written by the user itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Encoding.h"
#include "Fuzzsupport.h"
#include "Messagesmgr.h"
#include "Sysutils.h"
#include "User.h"
#include "Usermgr.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The manager lives for the whole run; it touches no database.
TUserMgr& Users() {
    static TUserMgr* users = [] {
        TUser::SetHashIterations(1);
        TUser::SetMaxHashIterations(64);
        return new TUserMgr();
    }();
    return *users;
}

short Login(const std::string& password) {
    try {
        const short result = Users().Login("u", password);
        Check(result >= -1 && result <= 1);
        return result;
    } catch (...) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> pieces = fuzzsupport::SplitAtNul(data, size);
    TUserMgr& users = Users();
    const std::string& stored = pieces[0];

    auto* user = new TUser();
    user->SetRef(1);
    user->SetCode("u");
    try {
        user->SetPassWord(stored);
    } catch (const EConvertError&) {
        delete user;
        return 0;
    }
    const bool isHash = TUser::IsPassWordHash(stored);
    const std::string hash = user->GetPassWord();
    if (stored == TUser::NotAvailable) {
        Check(hash == stored && !user->HasPassWord());
    } else {
        Check(TUser::IsPassWordHash(hash));
        Check(!isHash || hash == stored);
    }
    user->SetStoredOlderForm(size > 0 && (data[0] & 1));
    Check(users.RegisterObject(user));

    for (size_t i = 1; i < pieces.size(); ++i) {
        Login(pieces[i]);
        const short packed = Login(TUser::EncryptPassWord(pieces[i]));
        if (!isHash && pieces[i] == stored && IsValidUtf8(stored) && Utf8Length(stored) <= TUser::MaxPlainLength &&
            stored != TUser::NotAvailable)
            Check(packed == 1);
    }
    Login("");
    users.UnloadObject(1, true);
    if (MessagesMgr) MessagesMgr->PopMessages();
    return 0;
}
