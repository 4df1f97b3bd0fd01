#pragma once

#include <vector>

class Element;

// The open elements of the document being read, innermost on top. The root
// of the tree stays at the bottom.
class Xml_Event_Stack {
public:
  explicit Xml_Event_Stack(Element* bottom);

  bool empty() const { return top_ < 0; }
  Element* top() const { return empty() ? nullptr : entries_[static_cast<std::size_t>(top_)]; }
  void push(Element* element);
  void pop();
  // Back to the bottom element alone, as before the first document.
  void reset();

private:
  std::vector<Element*> entries_;
  int top_ = -1;
};

// expat's callbacks; the user data is the stack.
void xml_start_element(void* stack, const char* name, const char** attributes);
void xml_end_element(void* stack, const char* name);
void xml_character_data(void* stack, const char* text, int length);
