/*
 * Turns a write or read of an object into a call on the interface that suits the format class in
 * use. An override that finds its own interface calls it and returns; otherwise it calls its
 * parent's method by qualified name, so the search climbs one level at a time and ends in TFSTout,
 * which delegates or raises. Every delegated call receives `this`, so the object sees the format
 * class first asked for, even after a fallback. Nothing is kept between calls.
 */
#include "serialisation/formatters/FormatsSerialisation.h"

#include <typeinfo>

namespace {

// The format interface I of the object, or empty (a null object has none).
template <class I>
RefPtr<I> Demander(IInterface* objet) {
  // Because a null gives an empty reference, the tests in the derived classes fail and the null
  // travels down to TFSTout, which ignores it.
  return objet ? QueryRef<I>(objet) : RefPtr<I>();
}

}  // namespace

// The root of the family: an object without IFSTout cannot be written or read
// here, and is refused instead of skipped (the reader would otherwise take the
// next value for the object's data).
void TFSTout::SerialiserInterface(IInterface* objet, IFormatter* formateur) const {
  // A null writes nothing, not even a marker: recording its absence is up to the caller.
  if (!objet) return;
  RefPtr<IFSTout> fs = Demander<IFSTout>(objet);
  if (!fs) throw Exception(SObjetSansFormatSerialisation, ClassNameOf(typeid(*objet)), Nom());
  fs->Serialiser(formateur, this);
}

// Fills an object that already exists and creates none. The null rule and the refusal mirror the
// writing side, so both sides stay in step.
void TFSTout::DeserialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (!objet) return;
  RefPtr<IFSTout> fs = Demander<IFSTout>(objet);
  if (!fs) throw Exception(SObjetSansFormatSerialisation, ClassNameOf(typeid(*objet)), Nom());
  fs->Deserialiser(formateur, this);
}

// An object with only IFSTout is dumped through its full Serialiser, which can still recognise a
// trace from the format it receives. One with neither interface raises, even in a trace.
void TFSPourTrace::SerialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (RefPtr<IFSPourTrace> fs = Demander<IFSPourTrace>(objet)) return fs->SerialiserPourTrace(formateur, this);
  TFSTout::SerialiserInterface(objet, formateur);
}

// The empty body blocks the inherited read: the formatter does not advance, the object stays as it
// was and a missing IFSTout raises nothing.
void TFSPourTrace::DeserialiserInterface(IInterface*, IFormatter*) const {}

void TFSSerialisationGeneriqueV1::SerialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (auto fs = Demander<IFSSerialisationGeneriqueV1>(objet)) return fs->SerialiserGeneriqueV1(formateur, this);
  TFSTout::SerialiserInterface(objet, formateur);
}

// Nothing written here records which interface produced the data. The choice is made again from
// the object being filled, so it must present the same views as the one written, or the data is
// read with another layout.
void TFSSerialisationGeneriqueV1::DeserialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (auto fs = Demander<IFSSerialisationGeneriqueV1>(objet)) return fs->DeserialiserGeneriqueV1(formateur, this);
  TFSTout::DeserialiserInterface(objet, formateur);
}

// Falls back over two levels: an object with IFSSerialisationGeneriqueV1 but not this interface
// gets SerialiserGeneriqueV1, with this class still passed as the format.
void TFSSerialisationGeneriqueV1SousParametre::SerialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (auto fs = Demander<IFSSerialisationGeneriqueV1SousParametre>(objet))
    return fs->SerialiserSousParametre(formateur, this);
  TFSSerialisationGeneriqueV1::SerialiserInterface(objet, formateur);
}

void TFSSerialisationGeneriqueV1SousParametre::DeserialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (auto fs = Demander<IFSSerialisationGeneriqueV1SousParametre>(objet))
    return fs->DeserialiserSousParametre(formateur, this);
  TFSSerialisationGeneriqueV1::DeserialiserInterface(objet, formateur);
}

void TFSElements::SerialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (auto fs = Demander<IFSElements>(objet)) return fs->SerialiserElements(formateur, this);
  TFSTout::SerialiserInterface(objet, formateur);
}

void TFSElements::DeserialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (auto fs = Demander<IFSElements>(objet)) return fs->DeserialiserElements(formateur, this);
  TFSTout::DeserialiserInterface(objet, formateur);
}

// Writing is inherited, so DeserialiserPersistance must accept the layout that SerialiserElements
// produces, or Serialiser for an object without IFSElements when written.
void TFSPersistanceParametresBase::DeserialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (auto fs = Demander<IFSPersistanceParametresBase>(objet)) return fs->DeserialiserPersistance(formateur, this);
  TFSElements::DeserialiserInterface(objet, formateur);
}

// The query is for the exact interface: an object that answers IFSElements alone is written by
// SerialiserElements.
void TFSRollbackTransaction::SerialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (auto fs = Demander<IFSRollbackTransaction>(objet)) return fs->SerialiserRollback(formateur, this);
  TFSElements::SerialiserInterface(objet, formateur);
}

void TFSRollbackTransaction::DeserialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (auto fs = Demander<IFSRollbackTransaction>(objet)) return fs->DeserialiserRollback(formateur, this);
  TFSElements::DeserialiserInterface(objet, formateur);
}

// The parent is TFSTout, so IFSElements is not consulted on the way down.
void TFSFichierCommandes::SerialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (auto fs = Demander<IFSFichierCommandes>(objet)) return fs->SerialiserFichierCommandes(formateur, this);
  TFSTout::SerialiserInterface(objet, formateur);
}

void TFSFichierCommandes::DeserialiserInterface(IInterface* objet, IFormatter* formateur) const {
  if (auto fs = Demander<IFSFichierCommandes>(objet)) return fs->DeserialiserFichierCommandes(formateur, this);
  TFSTout::DeserialiserInterface(objet, formateur);
}

// The returned descriptions are dropped; the calls are made for the declaration alone.
void RecenserFormatsSerialisation() {
  TSingletonMetaInfo::GetMetaInfo(IFSTout::IID, u"IFSTout");
  TSingletonMetaInfo::GetMetaInfo(IFSPourTrace::IID, u"IFSPourTrace");
  TSingletonMetaInfo::GetMetaInfo(IFSSerialisationGeneriqueV1::IID, u"IFSSerialisationGeneriqueV1");
  TSingletonMetaInfo::GetMetaInfo(IFSSerialisationGeneriqueV1SousParametre::IID,
                                  u"IFSSerialisationGeneriqueV1SousParametre");
  TSingletonMetaInfo::GetMetaInfo(IFSElements::IID, u"IFSElements");
  TSingletonMetaInfo::GetMetaInfo(IFSPersistanceParametresBase::IID, u"IFSPersistanceParametresBase");
  TSingletonMetaInfo::GetMetaInfo(IFSRollbackTransaction::IID, u"IFSRollbackTransaction");
  TSingletonMetaInfo::GetMetaInfo(IFSFichierCommandes::IID, u"IFSFichierCommandes");
}
