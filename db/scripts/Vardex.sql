-- Vardex: table-creation statements of the database, in SQLite's dialect.
-- These two lines are not read. One statement per block; its last line ends with ";". Lines are joined as they are: no comments below, and each line carries its own leading blank.

CREATE TABLE CLASIFY_TB (
 ID INTEGER NOT NULL PRIMARY KEY,
 CODEX VARCHAR(30) NOT NULL UNIQUE,
 EXTNAME VARCHAR(30),
 DESCRIPTION CHAR(100),
 CREATED DATETIME,
 LASTCHANGE DATETIME,
 ACTIVITY SMALLINT,
 ISFIXED SMALLINT,
 OWNER INTEGER,
 ALLOWEDCLASS INTEGER,
 PROPERTIES LONGTEXT
 );

CREATE TABLE CLASIFY_OBJECTS_TB (
 NODE INTEGER NOT NULL,
 CLASS SMALLINT NOT NULL,
 ID INTEGER NOT NULL,
 PRIMARY KEY (NODE, CLASS, ID)
 );
