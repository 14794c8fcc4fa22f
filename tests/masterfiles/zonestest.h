// The zones as the master-file tests know them: Z01 to Z11 (one full page of the list), with two
// groups of additional fields: the person in charge of the zone (single-record; Encargado
// required) and its routes (transactional; Ruta required). The class is field 3 of the zones'
// permission profile, which may not be edited. Messages are recorded (questions answered Yes).
#pragma once

#include "context/contextglobals.h"
#include "context/librarymessage.h"
#include "support/answeringpresenter.h"
#include "support/connecteddatabase.h"

#include <memory>
#include <string>

namespace tresvia::test {

class ZonesTest : public ConnectedDatabaseTest {
protected:
    void SetUp() override
    {
        ConnectedDatabaseTest::SetUp();
        previous_ = setMessagePresenter(messages);
        contextGlobals().workingDate = ErpDateTime::fromDate(QDate(2024, 5, 15));
        std::string batch =
            "DELETE FROM SAZONA\n"
            "CREATE TABLE SAZONA_01 (CodZona VARCHAR(10) NOT NULL, Encargado VARCHAR(20) NULL DEFAULT (''), Visitas INT NULL "
            "DEFAULT (0), Meta DECIMAL(28,4) NULL DEFAULT (0), Inicio DATETIME NULL, Rural SMALLINT NULL DEFAULT (0), Notas TEXT NULL)\n"
            "CREATE TABLE SAZONA_02 (NroUnico INT IDENTITY(1,1) NOT NULL, CodZona VARCHAR(10) NULL DEFAULT (''), FecTrn DATETIME NULL, "
            "Ruta VARCHAR(20) NULL DEFAULT (''), Clientes INT NULL DEFAULT (0))\n"
            "INSERT INTO SAAGRUPOS (CodTbl, NumGrp, AliasGrp, EsTrans) VALUES ('SAZONA', 1, 'Responsable', 0)\n"
            "INSERT INTO SAAGRUPOS (CodTbl, NumGrp, AliasGrp, EsTrans) VALUES ('SAZONA', 2, 'Rutas', 1)\n"
            "INSERT INTO SAACAMPOS (CodTbl, NumGrp, NombCpo, AliasCpo, TipoCpo, Longitud, Requerido) VALUES ('SAZONA', 1, 'Encargado', 'Encargado', 167, 20, 1)\n"
            "INSERT INTO SAACAMPOS (CodTbl, NumGrp, NombCpo, AliasCpo, TipoCpo, Longitud, Requerido) VALUES ('SAZONA', 1, 'Visitas', 'Visitas al mes', 56, 0, 0)\n"
            "INSERT INTO SAACAMPOS (CodTbl, NumGrp, NombCpo, AliasCpo, TipoCpo, Longitud, Requerido) VALUES ('SAZONA', 1, 'Meta', 'Meta de ventas', 106, 0, 0)\n"
            "INSERT INTO SAACAMPOS (CodTbl, NumGrp, NombCpo, AliasCpo, TipoCpo, Longitud, Requerido) VALUES ('SAZONA', 1, 'Inicio', 'Inicio', 61, 0, 0)\n"
            "INSERT INTO SAACAMPOS (CodTbl, NumGrp, NombCpo, AliasCpo, TipoCpo, Longitud, Requerido) VALUES ('SAZONA', 1, 'Rural', 'Rural', 52, 0, 0)\n"
            "INSERT INTO SAACAMPOS (CodTbl, NumGrp, NombCpo, AliasCpo, TipoCpo, Longitud, Requerido) VALUES ('SAZONA', 1, 'Notas', 'Notas', 35, 0, 0)\n"
            "INSERT INTO SAACAMPOS (CodTbl, NumGrp, NombCpo, AliasCpo, TipoCpo, Longitud, Requerido) VALUES ('SAZONA', 2, 'Ruta', 'Ruta', 167, 20, 1)\n"
            "INSERT INTO SAACAMPOS (CodTbl, NumGrp, NombCpo, AliasCpo, TipoCpo, Longitud, Requerido) VALUES ('SAZONA', 2, 'Clientes', 'Clientes', 56, 0, 0)\n"
            "INSERT INTO SAFLDREF (Tabla, NCampo, Descrip, TipoC) VALUES ('SAZONA', 1, 'Código', 0)\n"
            "INSERT INTO SAFLDREF (Tabla, NCampo, Descrip, TipoC) VALUES ('SAZONA', 2, 'Descripción', 0)\n"
            "INSERT INTO SAFLDREF (Tabla, NCampo, Descrip, TipoC) VALUES ('SAZONA', 3, 'Clase', 1)\n";
        for (int i = 1; i <= 11; ++i)
            batch += "INSERT INTO SAZONA (CodZona, Descrip, Clase) VALUES ('Z" + std::string(i < 10 ? "0" : "") + std::to_string(i)
                     + "', 'ZONA " + std::to_string(i) + "', 'C" + std::to_string(i % 3) + "')\n";
        db.execute(batch);
    }
    void TearDown() override
    {
        setMessagePresenter(previous_);
        ConnectedDatabaseTest::TearDown();
    }

    std::shared_ptr<AnsweringPresenter> messages = std::make_shared<AnsweringPresenter>();

private:
    std::shared_ptr<MessagePresenter> previous_;
};

}  // namespace tresvia::test
