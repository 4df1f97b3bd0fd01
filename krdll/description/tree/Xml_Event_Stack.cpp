/*
 * Passes expat's events to the innermost open element: a start tag asks it for a child, which
 * becomes the new top, text goes to it, and an end tag removes it if it accepts the name.
 */
#include "krdll/description/tree/Xml_Event_Stack.h"

#include "krdll/description/tree/Element.h"

Xml_Event_Stack::Xml_Event_Stack(Element* bottom) {
  entries_.reserve(4);
  push(bottom);
}

void Xml_Event_Stack::push(Element* element) {
  ++top_;
  // pop only lowers top_, so slots above it hold old pointers that are overwritten here before the
  // vector grows.
  if (static_cast<std::size_t>(top_) < entries_.size())
    entries_[static_cast<std::size_t>(top_)] = element;
  else
    entries_.push_back(element);
}

void Xml_Event_Stack::pop() {
  if (top_ >= 0)
    --top_;
}

void Xml_Event_Stack::reset() { top_ = entries_.empty() ? -1 : 0; }

void xml_start_element(void* data, const char* name, const char** attributes) {
  auto* stack = static_cast<Xml_Event_Stack*>(data);
  if (stack->empty())
    return;
  // A null child is not pushed, so the parent stays on top.
  if (Element* child = stack->top()->create_child(name, attributes))
    stack->push(child);
}

void xml_end_element(void* data, const char* name) {
  auto* stack = static_cast<Xml_Event_Stack*>(data);
  if (stack->empty())
    return;
  // An element that answers false stays open.
  if (stack->top()->end_element(name))
    stack->pop();
}

void xml_character_data(void* data, const char* text, int length) {
  auto* stack = static_cast<Xml_Event_Stack*>(data);
  if (!stack->empty())
    stack->top()->character_data(text, length);
}
