#include "engines/postgres/ServerAddress.h"

#include <gtest/gtest.h>

// Which TLS a connection asks for: none needed on this machine, required elsewhere, and the
// server's certificate checked against the shop's authority when one is given.
TEST(ServerAddress, TlsFollowsEveryHostOfTheList)
{
    struct Case { const char* host; const char* authority; const char* mode; };
    const Case cases[] = {
        {"127.0.0.1", "", "sslmode='prefer'"},
        {"localhost", "/etc/kasa/ca.pem", "sslmode='prefer'"},
        {"/var/run/postgresql", "", "sslmode='prefer'"},
        {"/tmp,::1,localhost", "", "sslmode='prefer'"},
        {"192.0.2.2", "", "sslmode='require'"},
        // A socket folder first once made the whole list count as this machine.
        {"/nonexistent,192.0.2.2", "", "sslmode='require'"},
        {"localhost, db.example", "", "sslmode='require'"},
        {"db.example", "/etc/kasa/ca.pem", "sslmode='verify-full' sslrootcert='/etc/kasa/ca.pem'"},
        {"/nonexistent,192.0.2.2", " /etc/kasa/ca.pem ", "sslmode='verify-full' sslrootcert='/etc/kasa/ca.pem'"},
    };
    for (const Case& c : cases) {
        ServerAddress address;
        address.host = QString::fromUtf8(c.host);
        address.certificateAuthority = QString::fromUtf8(c.authority);
        EXPECT_TRUE(address.connectionInfo().contains(c.mode)) << c.host << " → " << address.connectionInfo().constData();
    }
}
