#include "app/Program.h"

#include "data/Connection.h"

Program::Program(const QString& programFolder)
    : m_programFolder(programFolder), m_connection(std::make_unique<Connection>())
{
}

Program::~Program() = default;

void Program::createWindows()
{
    // Windows join here, in their place of the order, as they are built.
}

Connection& Program::connection()
{
    return *m_connection;
}
