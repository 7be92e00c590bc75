// Linked before the web build's unit tests, which run under node without a canvas: every WebGL call of the back end
// does nothing and answers nothing, as OpenGL calls do on the desktops while no context is current.
var GLctx = new Proxy({}, {get: () => () => undefined});
