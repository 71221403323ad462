// Lists of strings, each with an attached object: the abstract TStrings the
// controls' item lists implement (combo and list boxes keep theirs in their
// window), and TStringList, the plain one (sorted or not).
//
// Without CaseSensitive, strings compare as the user's locale compares them,
// case ignored (IndexOf, Find, sorting). Text joins the strings with CR LF
// and reads CR, LF or CR LF as line ends.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "platform/loop/Component.h"

NV_RESOURCESTRING(SListIndexError, u"Indice de liste hors limites (%d)");
NV_RESOURCESTRING(SDuplicateString, u"La liste de chaînes n'admet pas de doublons");
NV_RESOURCESTRING(SSortedListError, u"Opération non autorisée sur une liste de chaînes triée");

NV_EXCEPTION_CLASS(EStringListError, Exception);

class TStrings : public TObject {
 public:
  TStrings() = default;
  ~TStrings() override = default;

  virtual int Count() const = 0;
  // EStringListError for an index out of range.
  virtual String Get(int index) const = 0;
  virtual void Put(int index, StringView s);
  virtual TObject* GetObject(int index) const;
  virtual void PutObject(int index, TObject* object);
  String Strings(int index) const { return Get(index); }
  String operator[](int index) const { return Get(index); }
  TObject* Objects(int index) const { return GetObject(index); }

  virtual int Add(StringView s);
  virtual int AddObject(StringView s, TObject* object);
  virtual void Insert(int index, StringView s) = 0;
  void InsertObject(int index, StringView s, TObject* object);
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  void Move(int curIndex, int newIndex);
  void Exchange(int index1, int index2);
  void AddStrings(const TStrings& strings);
  void Assign(const TStrings& source);

  virtual int IndexOf(StringView s) const;
  int IndexOfObject(const TObject* object) const;
  // "name=value" lines.
  String Names(int index) const;
  String Values(StringView name) const;
  void SetValues(StringView name, StringView value);
  int IndexOfName(StringView name) const;

  String Text() const;
  void SetText(StringView text);
  std::vector<String> ToVector() const;

  // Changes between them are told once, at the end.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  bool CaseSensitive() const { return caseSensitive_; }
  virtual void SetCaseSensitive(bool v) { caseSensitive_ = v; }
  // Raises EStringListError for a bad index.
  [[noreturn]] static void IndexError(int index);

 protected:
  // Entering (true) and leaving (false) the outermost BeginUpdate.
  virtual void SetUpdateState(bool) {}
  int CompareStrings(StringView a, StringView b) const;

 private:
  int updateCount_ = 0;
  bool caseSensitive_ = false;
};

NV_ENUM(TDuplicates, dupIgnore, dupAccept, dupError);

class TStringList : public TStrings {
 public:
  using TStringListSortCompare = std::function<int(TStringList& list, int index1, int index2)>;

  TStringList() = default;
  explicit TStringList(bool ownsObjects) : ownsObjects_(ownsObjects) {}
  ~TStringList() override;

  int Count() const override { return static_cast<int>(items_.size()); }
  String Get(int index) const override;
  void Put(int index, StringView s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  int Add(StringView s) override;
  // One change told, the object given with the string.
  int AddObject(StringView s, TObject* object) override;
  void Insert(int index, StringView s) override;
  void Delete(int index) override;
  void Clear() override;
  int IndexOf(StringView s) const override;
  void SetCaseSensitive(bool v) override;

  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates v) { duplicates_ = v; }
  bool OwnsObjects() const { return ownsObjects_; }
  void SetOwnsObjects(bool v) { ownsObjects_ = v; }
  // In a sorted list: whether `s` is there, and where it is or would go.
  bool Find(StringView s, int& index) const;
  virtual void Sort();
  void CustomSort(TStringListSortCompare compare);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool updating) override;
  virtual void Changed();
  virtual void Changing();

 private:
  struct Item {
    String text;
    TObject* object = nullptr;
  };
  void InsertItem(int index, StringView s, TObject* object);
  void CheckIndex(int index) const;

  std::vector<Item> items_;
  bool sorted_ = false;
  bool ownsObjects_ = false;
  TDuplicates duplicates_ = dupIgnore;
};
