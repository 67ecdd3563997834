#include "app/Program.h"

#include "cash/TFrmKasaHareketEkle.h"
#include "cash/TFrmKasaSec.h"
#include "cash/TFrmKasalar.h"
#include "data/Connection.h"

Program::Program(const QString& programFolder)
    : m_programFolder(programFolder), m_connection(std::make_unique<Connection>())
{
}

Program::~Program()
{
    delete m_kasaSec;
    delete m_kasaHareketEkle;
    delete m_kasalar;
}

void Program::createWindows()
{
    // Windows join here, in their place of the order, as they are built.
    m_kasalar = new TFrmKasalar(*this);                 // 3
    m_kasaHareketEkle = new TFrmKasaHareketEkle(*this); // 4
    m_kasaSec = new TFrmKasaSec(*this);                 // 8
}

Connection& Program::connection()
{
    return *m_connection;
}
