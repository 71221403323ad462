// The format interfaces of serialisable objects and the format classes that
// choose among them.
//
// An object may present several views of itself: everything it holds
// (`IFSTout`), a readable dump for traces (`IFSPourTrace`), only its elements
// (`IFSElements`), what a rollback or a base file keeps, and so on. A format
// class, passed with every write or read of an object, asks the object for its
// own interface; when the object lacks it, the parent format class's operation
// applies, down to `TFSTout`. An object that lacks even `IFSTout` cannot be
// written or read under any format of that family: the format class raises
// rather than skip it, since a reader would then take the next value for the
// object's data. `TFSPourTrace` never reads anything (trace dumps are not read
// back).
//
//   TFSTout                           IFSTout
//   ├─ TFSPourTrace                   IFSPourTrace (writing only)
//   ├─ TFSSerialisationGeneriqueV1    IFSSerialisationGeneriqueV1
//   │  └─ ...SousParametre            IFSSerialisationGeneriqueV1SousParametre
//   ├─ TFSElements                    IFSElements
//   │  ├─ TFSPersistanceParametresBase  IFSPersistanceParametresBase (reading only)
//   │  └─ TFSRollbackTransaction      IFSRollbackTransaction
//   └─ TFSFichierCommandes            IFSFichierCommandes
#pragma once

#include "serialisation/formatters/Formateur.h"

struct IFSTout : IInterface {
  NV_IID("{F6766612-2D48-4121-A057-46E58AF0585A}", IInterface);
  virtual void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
  virtual void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
};

struct IFSPourTrace : IInterface {
  NV_IID("{D4A6F564-CD4E-408B-98B6-96CCB6025934}", IInterface);
  virtual void SerialiserPourTrace(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
};

struct IFSSerialisationGeneriqueV1 : IInterface {
  NV_IID("{A6E66493-A0F3-40A1-B608-D3DE6A9E895D}", IInterface);
  virtual void SerialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
  virtual void DeserialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
};

struct IFSSerialisationGeneriqueV1SousParametre : IInterface {
  NV_IID("{F18F7CF8-43DF-40B9-A7EB-CBDA817A9AE6}", IInterface);
  virtual void SerialiserSousParametre(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
  virtual void DeserialiserSousParametre(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
};

struct IFSElements : IInterface {
  NV_IID("{AAFF827C-3801-422D-9B48-C8EE525F3E50}", IInterface);
  virtual void SerialiserElements(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
  virtual void DeserialiserElements(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
};

// Reading only: writing goes through the parent's pair.
struct IFSPersistanceParametresBase : IFSElements {
  NV_IID("{E211CD26-B586-4000-8FB5-59DD884B73DD}", IFSElements);
  virtual void DeserialiserPersistance(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
};

struct IFSRollbackTransaction : IFSElements {
  NV_IID("{950F3C2A-D23D-4E2A-8E52-F6DE9C56AF95}", IFSElements);
  virtual void SerialiserRollback(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
  virtual void DeserialiserRollback(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
};

struct IFSFichierCommandes : IInterface {
  NV_IID("{E6ADD6D5-013E-48E1-A802-9EACCB18B426}", IInterface);
  virtual void SerialiserFichierCommandes(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
  virtual void DeserialiserFichierCommandes(IFormatter* formateur, TypeClasseFormatSerialisation format) = 0;
};

// ---------------------------------------------------------------------------

class TFSTout : public TCustomFormatSerialisation {
  NV_CLASSE_FORMAT(TFSTout)
  void SerialiserInterface(IInterface* objet, IFormatter* formateur) const override;
  void DeserialiserInterface(IInterface* objet, IFormatter* formateur) const override;
};

class TFSPourTrace : public TFSTout {
  NV_CLASSE_FORMAT(TFSPourTrace)
  void SerialiserInterface(IInterface* objet, IFormatter* formateur) const override;
  // Trace dumps are never read back: reads nothing.
  void DeserialiserInterface(IInterface* objet, IFormatter* formateur) const override;
};

class TFSSerialisationGeneriqueV1 : public TFSTout {
  NV_CLASSE_FORMAT(TFSSerialisationGeneriqueV1)
  void SerialiserInterface(IInterface* objet, IFormatter* formateur) const override;
  void DeserialiserInterface(IInterface* objet, IFormatter* formateur) const override;
};

class TFSSerialisationGeneriqueV1SousParametre : public TFSSerialisationGeneriqueV1 {
  NV_CLASSE_FORMAT(TFSSerialisationGeneriqueV1SousParametre)
  void SerialiserInterface(IInterface* objet, IFormatter* formateur) const override;
  void DeserialiserInterface(IInterface* objet, IFormatter* formateur) const override;
};

class TFSElements : public TFSTout {
  NV_CLASSE_FORMAT(TFSElements)
  void SerialiserInterface(IInterface* objet, IFormatter* formateur) const override;
  void DeserialiserInterface(IInterface* objet, IFormatter* formateur) const override;
};

class TFSPersistanceParametresBase : public TFSElements {
  NV_CLASSE_FORMAT(TFSPersistanceParametresBase)
  // Writing is TFSElements's.
  void DeserialiserInterface(IInterface* objet, IFormatter* formateur) const override;
};

class TFSRollbackTransaction : public TFSElements {
  NV_CLASSE_FORMAT(TFSRollbackTransaction)
  void SerialiserInterface(IInterface* objet, IFormatter* formateur) const override;
  void DeserialiserInterface(IInterface* objet, IFormatter* formateur) const override;
};

class TFSFichierCommandes : public TFSTout {
  NV_CLASSE_FORMAT(TFSFichierCommandes)
  void SerialiserInterface(IInterface* objet, IFormatter* formateur) const override;
  void DeserialiserInterface(IInterface* objet, IFormatter* formateur) const override;
};

// Declares the format interfaces in the meta-information registry, each under
// its own name ("IFSTout", ...). Part of the library's registration.
void RecenserFormatsSerialisation();
