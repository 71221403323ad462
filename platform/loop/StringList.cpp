/*
 * Builds the list operations (exchange, search, name=value access, text splitting) on a few
 * virtual primitives, then implements those primitives over a vector of string and object pairs.
 * The base versions reach the items only through calls such as Get, Insert and Delete, so a list
 * that stores its strings elsewhere can reuse them. In TStringList the edits of the vector run
 * between Changing and Changed, which stay silent while an update count is held. A sorted list
 * places new strings by binary search, so its order must match CompareStrings at all times.
 */
#include "platform/loop/StringList.h"

#include <algorithm>
#include <numeric>

#include "platform/locale/Locale.h"

// ---------------------------------------------------------------------------
// TStrings

void TStrings::IndexError(int index) { throw EStringListError(SListIndexError, index); }

// Replaces by deleting and inserting, so the object is fetched first: it would go with the deleted
// line.
void TStrings::Put(int index, StringView s) {
  TObject* object = GetObject(index);
  Delete(index);
  InsertObject(index, s, object);
}

// A list without objects answers null, but a bad index still raises; PutObject likewise drops what
// it is given.
TObject* TStrings::GetObject(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return nullptr;
}

void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(StringView s) {
  const int index = Count();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(StringView s, TObject* object) {
  const int index = Add(s);
  PutObject(index, object);
  return index;
}

void TStrings::InsertObject(int index, StringView s, TObject* object) {
  Insert(index, s);
  PutObject(index, object);
}

// newIndex counts in the list after the removal, so it is the final position: moving 0 to 2 in A,
// B, C leaves B, C and inserts A at 2, giving B, C, A.
void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  BeginUpdate();
  // Its destructor ends the update on an exception too, so the count can't stay raised.
  struct End {
    TStrings* s;
    ~End() { s->EndUpdate(); }
  } end{this};
  const String text = Get(curIndex);
  TObject* object = GetObject(curIndex);
  Delete(curIndex);
  InsertObject(newIndex, text, object);
}

void TStrings::Exchange(int index1, int index2) {
  if (index1 == index2) return;
  BeginUpdate();
  struct End {
    TStrings* s;
    ~End() { s->EndUpdate(); }
  } end{this};
  const String t1 = Get(index1), t2 = Get(index2);
  TObject* o1 = GetObject(index1);
  TObject* o2 = GetObject(index2);
  Put(index1, t2);
  PutObject(index1, o2);
  Put(index2, t1);
  PutObject(index2, o1);
}

void TStrings::AddStrings(const TStrings& strings) {
  BeginUpdate();
  struct End {
    TStrings* s;
    ~End() { s->EndUpdate(); }
  } end{this};
  for (int i = 0; i < strings.Count(); ++i) AddObject(strings.Get(i), strings.GetObject(i));
}

void TStrings::Assign(const TStrings& source) {
  if (&source == this) return;
  BeginUpdate();
  struct End {
    TStrings* s;
    ~End() { s->EndUpdate(); }
  } end{this};
  Clear();
  AddStrings(source);
}

int TStrings::CompareStrings(StringView a, StringView b) const {
  if (caseSensitive_) return CompareStringLocale(a, b, false);
  return CompareStringLocale(a, b, true);
}

int TStrings::IndexOf(StringView s) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == object) return i;
  return -1;
}

String TStrings::Names(int index) const {
  const String s = Get(index);
  const size_t eq = s.find(u'=');
  return eq == String::npos ? String() : s.substr(0, eq);
}

// Lines without an equals sign have no name and are skipped, which lets Values cut after the sign
// unchecked. The first sign splits: "a=b=c" has name "a" and value "b=c".
int TStrings::IndexOfName(StringView name) const {
  for (int i = 0; i < Count(); ++i) {
    const String s = Get(i);
    const size_t eq = s.find(u'=');
    if (eq != String::npos && CompareStrings(StringView(s).substr(0, eq), name) == 0) return i;
  }
  return -1;
}

String TStrings::Values(StringView name) const {
  const int i = IndexOfName(name);
  if (i < 0) return {};
  const String s = Get(i);
  return s.substr(s.find(u'=') + 1);
}

// An empty value removes the line, so Values gives an empty string for it as for an absent name.
void TStrings::SetValues(StringView name, StringView value) {
  const int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  const String line = String(name) + u"=" + String(value);
  if (i >= 0)
    Put(i, line);
  else
    Add(line);
}

String TStrings::Text() const {
  String out;
  for (int i = 0; i < Count(); ++i) {
    out += Get(i);
    out += u"\r\n";
  }
  return out;
}

// A line end closes a string rather than opening another: "a", CR LF, CR LF, "b" gives "a", an
// empty string and "b", while one trailing line end adds nothing. This matches Text, which ends
// the last string too.
void TStrings::SetText(StringView text) {
  BeginUpdate();
  struct End {
    TStrings* s;
    ~End() { s->EndUpdate(); }
  } end{this};
  Clear();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t e = text.find_first_of(u"\r\n", pos);
    if (e == StringView::npos) e = text.size();
    Add(text.substr(pos, e - pos));
    pos = e;
    if (pos < text.size() && text[pos] == u'\r') ++pos;
    if (pos < text.size() && text[pos] == u'\n') ++pos;
  }
}

std::vector<String> TStrings::ToVector() const {
  std::vector<String> v;
  for (int i = 0; i < Count(); ++i) v.push_back(Get(i));
  return v;
}

void TStrings::BeginUpdate() {
  if (updateCount_++ == 0) SetUpdateState(true);
}

// The count drops before the call, so Changed sees zero and tells OnChange. A call without its
// BeginUpdate does nothing.
void TStrings::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

// ---------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
  if (ownsObjects_)
    for (Item& i : items_) delete i.object;
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool updating) {
  if (updating)
    Changing();
  else
    Changed();
}

String TStringList::Get(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].text;
}

// Refused when sorted, since new text could break the order Find relies on; PutObject is allowed
// because objects play no part in it.
void TStringList::Put(int index, StringView s) {
  if (sorted_) throw EStringListError(SSortedListError);
  CheckIndex(index);
  Changing();
  items_[static_cast<size_t>(index)].text = String(s);
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].object;
}

void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index);
  Changing();
  items_[static_cast<size_t>(index)].object = object;
  Changed();
}

// Needs items ordered by CompareStrings. Without a match, lo ends at the insertion place (0 in an
// empty list).
bool TStringList::Find(StringView s, int& index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = CompareStrings(items_[static_cast<size_t>(mid)].text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Without dupAccept any match will do, and lo = mid ends the loop. With it the search goes
        // on left to the first equal: in a, b, b, b, c, "b" matches at 2, then at 1, and gives 1.
        if (duplicates_ != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

int TStringList::Add(StringView s) { return AddObject(s, nullptr); }

int TStringList::AddObject(StringView s, TObject* object) {
  int index = Count();
  if (sorted_) {
    if (Find(s, index)) {
      // Neither the string nor the object is stored; the caller gets the existing line's index.
      if (duplicates_ == dupIgnore) return index;
      if (duplicates_ == dupError) throw EStringListError(SDuplicateString);
    }
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::Insert(int index, StringView s) {
  if (sorted_) throw EStringListError(SSortedListError);
  if (index < 0 || index > Count()) IndexError(index);
  InsertItem(index, s, nullptr);
}

// Callers must pass an index from 0 to Count, already checked.
void TStringList::InsertItem(int index, StringView s, TObject* object) {
  Changing();
  items_.insert(items_.begin() + index, Item{String(s), object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  TObject* object = items_[static_cast<size_t>(index)].object;
  // The item leaves the list before its object is deleted, so that object's destructor can't find
  // itself here. Clear does the same by swapping the vector out.
  items_.erase(items_.begin() + index);
  if (ownsObjects_) delete object;
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  std::vector<Item> old;
  old.swap(items_);
  if (ownsObjects_)
    for (Item& i : old) delete i.object;
  Changed();
}

int TStringList::IndexOf(StringView s) const {
  if (!sorted_) return TStrings::IndexOf(s);
  int index;
  return Find(s, index) ? index : -1;
}

// Changing the case rule changes the order, so a sorted list must be sorted again before the next
// Find.
void TStringList::SetCaseSensitive(bool v) {
  if (v == CaseSensitive()) return;
  TStrings::SetCaseSensitive(v);
  if (sorted_) Sort();
}

void TStringList::SetSorted(bool v) {
  if (v == sorted_) return;
  if (v) Sort();
  sorted_ = v;
}

void TStringList::Sort() {
  CustomSort([](TStringList& list, int a, int b) { return list.CompareStrings(list.Get(a), list.Get(b)); });
}

// The comparison takes positions in the list, so indexes are sorted while the items stay put: c,
// a, b gives the order 1, 2, 0, and the items are then copied in that order. Equal items keep
// their relative order.
void TStringList::CustomSort(TStringListSortCompare compare) {
  if (items_.size() < 2) return;
  Changing();
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(items_[static_cast<size_t>(i)]);
  items_.swap(sorted);
  Changed();
}
