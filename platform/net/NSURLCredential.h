// A user name and password answering an HTTP authentication challenge.
#pragma once

#include <string>

namespace pf {

enum class NSURLCredentialPersistence { None, ForSession, Permanent };

class NSURLCredential {
public:
    NSURLCredential() = default;
    NSURLCredential(std::string user, std::string password,
                    NSURLCredentialPersistence persistence = NSURLCredentialPersistence::ForSession)
        : user_(std::move(user)), password_(std::move(password)), persistence_(persistence) {}

    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }
    NSURLCredentialPersistence persistence() const { return persistence_; }

private:
    std::string user_, password_;
    NSURLCredentialPersistence persistence_ = NSURLCredentialPersistence::ForSession;
};

}  // namespace pf
