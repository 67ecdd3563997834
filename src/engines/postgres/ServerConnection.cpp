// The connection's opening of a shared book on a server lives with the server engine, so that
// the engine-neutral data layer links no engine.
#include "data/Connection.h"

#include "engines/postgres/PostgresEngine.h"
#include "engines/postgres/ServerAddress.h"

void Connection::openServer(const ServerAddress& address)
{
    close();
    attach(std::make_unique<PostgresEngine>(address), Engine::Server, address.display());
}
